// What the printer adjustment dialog does, without widgets: while it is open
// the program's printer is the current one; it loads the stored correction of
// that printer and orientation, stores a new one typed in millimetres or
// centimetres, prints the test page and changes the printer.
#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>
#include <optional>

#include "core/calibracion/MedicionEscaneo.h"
#include "core/impresora/ImpresoraPrograma.h"

class DialogosImpresion;
class LectorImagenes;
class Mensajes;
class PoliticaFallas;
class Preferencias;

class AjusteImpresora {
public:
    AjusteImpresora(Preferencias& preferencias, PoliticaFallas& politica, Mensajes& mensajes,
                    DialogosImpresion& dialogos, ImpresoraPrograma& impresora,
                    QStringList carpetasAjusteAntiguo, const LectorImagenes* lector = nullptr);

    // Opening and closing the dialog.
    void Abrir();
    void Cerrar();

    struct Valores {
        QString x; // in the chosen unit, "0.00"
        QString y;
        QString titulo;      // "Valores actuales para <printer> :"
        QString orientacion; // "Orientación  Vertical" / "Horizontal"
    };
    // The correction of the current printer and orientation (after taking an
    // older file over). Empty texts when there is no printer.
    Valores BuscarIniPrinter(bool milimetros);
    // Stores x and y typed in the chosen unit for the current printer, and
    // says so ("Corrección guardada para <impresora>"). Nothing, after its
    // message, for a correction past 5 cm or one that could not be stored.
    std::optional<QString> Aplicar(double x, double y, bool milimetros);
    void ImprimirPrueba();
    // The print-setup dialog; true when a printer was chosen.
    bool Configurar();

    // A scan of the test page: the targets as the current printer's test
    // page places them on its paper, in its current orientation; nothing when
    // there is no printer.
    std::optional<PatronPrueba> Patron();
    // "Laser, orientación vertical": what a measurement is accepted for.
    QString Destino();
    // The measurement accepted for the current printer and orientation: its
    // shift stored as the correction and, with `escala`, its stretch; says so
    // ("Corrección guardada para <impresora>"). Nothing, after its message,
    // when it could not be stored (the stored correction is then unchanged).
    std::optional<QString> AceptarMedicion(const Medicion& medicion, bool escala);
    // The scanner's own stretch, measured once (1 and 1 until then): a scan
    // is measured with it taken out.
    EscalaEscaner EscalaDelEscaner() const;
    // The scale of `medicion`, of a page from a printer known to be good,
    // taken as the scanner's own from now on (on top of what was taken out
    // already); says so. Nothing, after its message, when not stored.
    std::optional<QString> AceptarEscalaEscaner(const Medicion& medicion);
    // The program's picture reader, for a scan kept in a file; none: the
    // dialog reads it itself.
    const LectorImagenes* Lector() const { return m_lector; }

    QString Formato(double v) const; // "0.00" in the user's locale
    QLocale Idioma() const;
    static double Twips(double valor, bool milimetros);
    static double DeTwips(double twips, bool milimetros);

private:
    Preferencias& m_pref;
    PoliticaFallas& m_politica;
    Mensajes& m_mensajes;
    DialogosImpresion& m_dialogos;
    ImpresoraPrograma& m_imp;
    QStringList m_carpetas;
    const LectorImagenes* m_lector;
    std::optional<ConImpresora> m_con; // while the dialog is open
};
