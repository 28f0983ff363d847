// What the sheet editor shows besides the boxes, decided without widgets: the
// rulers, the central axes and the printer's printable area, the sheet of the
// run whose texts the boxes show, and the pointer's position for the status
// bar, all kept in its view state (EstadoVista). It follows the open job's
// changes and its view state's; the editor widget draws what this says.
#pragma once

#include "core/editor/ElementosHoja.h"
#include "core/editor/EstadoVista.h"
#include "core/editor/GeometriaHoja.h"
#include "core/editor/SeleccionHoja.h"
#include "core/impresora/ComprobacionPapel.h"
#include "core/trabajo/Preferencias.h"

#include <QLocale>
#include <QObject>
#include <functional>
#include <optional>

class Documento;
class Mensajes;

// A step through the run's sheets (Re Pág, Av Pág, Inicio, Fin).
enum class PasoHoja { Anterior, Siguiente, Primera, Ultima };

class EditorHoja : public QObject {
    Q_OBJECT
public:
    EditorHoja(Documento& documento, Mensajes& mensajes, const QLocale& idioma,
               QObject* padre = nullptr);

    // The printable area of the program's printer on the sheet, model twips
    // (after the paper check, which may warn); nothing without a printer.
    std::function<std::optional<Margenes>()> comprobarMargenes;

    // What the editor shows that is not the job: zoom, sheet shown, aids.
    EstadoVista& estadoVista() { return m_estado; }
    const EstadoVista& estadoVista() const { return m_estado; }
    const VistaEditor& vista() const { return m_estado.ayudas(); }
    bool reglas() const { return vista().reglas; }
    bool ejes() const { return vista().ejes; }
    // The printable area's edges while shown, screen twips.
    std::optional<Margenes> margenes() const;

    // The printable area asked of the printer again (after the printer or
    // the sheet changed).
    void RefrescarVista();
    // The toggles.
    void AlternarReglas(bool si);
    void AlternarEjes(bool si);
    void AlternarMargenes(bool si);
    // The aids the start-up settings name (an aid they leave open keeps its
    // state).
    void AplicarVista(const VistaInicial& inicial);
    // The status bar's reading of a point of the sheet, screen twips.
    void MostrarPosicion(double x, double y);

    // The sheet of the run the boxes show (1 the first) and the run's length
    // R (at least 1). View state: never written to the job, never a step of
    // its history. Sheet 1 when a job opens or is made; held to R when the
    // run gets shorter.
    qint32 hojaMostrada() const { return m_estado.hoja(); }
    qint32 hojasTirada() const { return m_estado.hojas(); }
    // Shows sheet k; false, and nothing changes, outside 1..R.
    bool MostrarHoja(qint32 k);
    void PasarHoja(PasoHoja paso);
    // The Hoja field's text on Enter: a whole number 1..R is shown; anything
    // else is refused with a message. True when the sheet was shown.
    bool IntroducirHoja(const QString& texto);

    // The boxes as shown.
    const ElementosHoja& elementos() const { return m_elementos; }
    // By slot, the boxes of the current box's ticket (its book number, covers
    // and legends) while the current box is a number box of a job of books:
    // the sheet marks them. Empty otherwise.
    std::vector<bool> boletoActual() const;
    SeleccionHoja& seleccion() { return m_seleccion; }
    const SeleccionHoja& seleccion() const { return m_seleccion; }
    // Every box placed and drawn again from the model.
    void RedibujarHoja();
    // Only the boxes: after a box command or the properties dialog, which do
    // not touch the sheet's aids.
    void DibujarCuadros();
    // Every box on the sheet, as a group.
    void SeleccionarTodo();
    // The pointer over box i: it becomes the current box and the status bar
    // shows its place. Returns its tooltip ("X= 01,00 Y= 02,00").
    QString SobreCuadro(int i);

signals:
    void vistaCambiada();

private:
    // The run's length measured again after the boxes changed; the sheet
    // shown held to it. True when the sheet shown changed (every box must be
    // drawn again).
    bool MedirTirada();
    void VolverAPrimeraHoja();
    // The aids changed: the printable area asked for when its aid did.
    void AyudasCambiadas();
    // The sheet shown moved past a cover to the tickets after it; false
    // when it shows no cover.
    bool SaltarTapa();

    Documento& m_doc;
    Mensajes& m_mensajes;
    QLocale m_idioma;
    EstadoVista m_estado{m_doc, m_mensajes, m_idioma};
    std::optional<Margenes> m_margenes; // model twips
    bool m_margenesVistos = false;      // the aid m_margenes was asked for
    ElementosHoja m_elementos{&m_estado};
    SeleccionHoja m_seleccion{m_doc, m_elementos, m_idioma, m_estado.puntoInsercion()};
};
