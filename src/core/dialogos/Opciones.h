// The options dialog's values, without widgets: defaults for new sheets and
// boxes, the start-up view, the printer to print on, where the number ledger
// lives and the shop's fiscal profile; loaded from the settings store and
// written back ("A&plicar") every key in its order, or none when one is refused.
#pragma once

#include "core/dialogos/CamposTamano.h"
#include "core/puertos/Impresora.h"
#include "core/trabajo/Preferencias.h"

#include <QMap>
#include <QStringList>

class CatalogoImpresoras;
class Documento;
class Mensajes;
class Preferencias;

// The stored values it edits (view, font, colour, guide lines, digits,
// rotation) are its OpcionesGuardadas part.
class Opciones : public OpcionesGuardadas {
public:
    Opciones(Documento& documento, Preferencias& preferencias, CatalogoImpresoras& impresoras,
             Mensajes& mensajes);

    QStringList impresoras;
    int impresora = -1; // selected entry of the list
    bool siempreEstaImpresora = false;
    // The operator chose a printer or a printer option since the last apply:
    // only then are "Printer" and "PrinterDefault" written.
    bool impresoraElegida = false;
    CamposTamano hoja; // the sheet of new jobs; the open job keeps its own
    bool vertical = true;
    bool cambiado = false; // "A&plicar" enabled

    // The ledger's location as typed: a file or a PostgreSQL connection
    // string; empty: registroPredeterminado().
    QString registro;
    // The data folder, where the ledger's file lies when none is named.
    QString carpetaDatos;
    QString registroPredeterminado() const;
    // Why `texto` cannot be the ledger's location (a password in it, a
    // connection string that does not read); empty when it can.
    static QString ErrorRegistro(const QString& texto);

    // The shop's fiscal profile: its name, and per country ("AR", "PE",
    // "CO", "PY") its tax ID and its printer registration number there.
    struct DatosImprenta {
        QString identificacion;
        QString registro;
    };
    QString imprentaNombre;
    QMap<QString, DatosImprenta> imprenta;

    void Cargar();
    // Writes every key and shows "Cambio de opciones"; false (and why shown)
    // when a value is refused, and then nothing is written.
    bool Aplicar();
    // "&Aceptar": applies only when something changed; false when refused.
    bool Aceptar();

    // A size field of the sheet tab loses the focus.
    bool SalirCampoHoja(bool esAncho);
    void ElegirImpresora(int i);
    void SiempreEstaImpresora(bool si);
    static int SiguienteRotacion(int r) { return (r + 90) % 360; }

private:
    void AplicarImpresora();
    void AplicarHoja();
    void AplicarRegistro();
    // Why a value of the ledger's tab is refused; empty when none is.
    QString Rechazo() const;

    Documento& m_doc;
    Preferencias& m_pref;
    CatalogoImpresoras& m_impresoras;
    Mensajes& m_mensajes;
};
