// The desktop program's printer commands (print, test sheet, print preview,
// printer selection, margin check) and the export of a run to a PDF file, over the
// print pipeline of Tirada.h; and the checks of a PDF's destination.
#pragma once

#include "core/historial/RegistroTiradas.h"
#include "core/impresion/DestinoPdf.h"
#include "core/impresion/Tirada.h"
#include "core/impresora/ComprobacionPapel.h"
#include "core/puertos/DialogosImpresion.h"
#include "core/registro/LibroTirada.h"

#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class Documento;
struct SecuenciaHojas;
class ImpresoraPrograma;
class Mensajes;
class PoliticaFallas;
class Preferencias;
class Prensa;

class Impresion {
public:
    using CrearVentana = std::function<std::unique_ptr<VentanaProgreso>()>;

    Impresion(Documento& documento, Preferencias& preferencias, PoliticaFallas& politica,
              Mensajes& mensajes, ImpresoraPrograma& impresora, DialogosImpresion& dialogos,
              CrearVentana crearVentana, QStringList carpetasAjusteAntiguo,
              QString carpetaTiradas = {}, Prensa* prensa = nullptr,
              AbrirLibroTirada abrirLibro = {});

    // BtnImprimir (false) and BtnPrueba (true). A job whose last run did not
    // complete is offered to go on from the sheet after the last one sent.
    // Every run is noted in the run log.
    void ImprimirTrabajo(bool unaHoja);
    // The print dialog with run `r`'s sheets, order and printer (the open
    // job is that run's): for the sheets a jam spoiled.
    void Reimprimir(const RegistroTirada& r);
    // "Reimprimir números...": the print dialog with just the sheets of
    // `seleccion` (the job's run cut to the spoiled numbers `numeros`),
    // noted in the run log as a reprint of those numbers.
    void ReimprimirSeleccion(std::shared_ptr<const SecuenciaHojas> seleccion,
                             const QString& numeros);
    // Run `r` (of the open job) from the sheet after the last one sent, in
    // its order and on its printer, if the job still prints what it printed;
    // otherwise a warning naming what changed.
    void Reanudar(const RegistroTirada& r);
    RegistroTiradas& registro() { return m_registro; }
    // BtnVistaPreliminar: sheets the operator chooses, prepared and drawn as
    // the print run prepares and draws them on the program's printer (its
    // correction and printable area included), shown on screen only. The
    // sheets offered start at `desde` (the sheet the editor shows).
    void VistaPreliminar(qint32 desde = 1);
    // BtnSeleccionarPrint.
    void SeleccionarImpresora();
    // The printer a print starts on: the program's; with printers but none
    // chosen, the operator is asked to choose one (titled `titulo`).
    // Nothing when none was chosen.
    std::optional<QString> ImpresoraParaImprimir(const QString& titulo);
    // Sheets `rango` of the run (of `hojas` sheets, as measured by the caller)
    // into a PDF file, no correction. Returns the sheets written; nothing when
    // the export failed or was cancelled (the operator was told).
    std::optional<qint32> ExportarPdf(const QString& ruta, const RangoHojas& rango, qint32 hojas);
    // The run of the open job: its sheets, and for a job of books of
    // numbered sets their order (parts and covers counted). Nothing when the
    // run cannot be measured or the job cannot be printed as it asks (the
    // operator was told why, in a message titled `titulo`); with `avisar`
    // what the operator should know first (a short last book) is asked
    // about, and a No is nothing too.
    struct MedidaTirada {
        qint32 hojas = 0;
        std::shared_ptr<const SecuenciaHojas> secuencia;
    };
    std::optional<MedidaTirada> MedirTrabajo(const QString& titulo, bool avisar);
    // The operator's choice of sheets to export from a run of `hojas`.
    bool ElegirRangoPdf(qint32 hojas, RangoHojas& rango) {
        return m_dialogos.rangoExportacion(hojas, rango);
    }
    // The margin check of the editor: the program's printer's paper against
    // the sheet (with a warning when they differ) and where its printable
    // area lies on the sheet, twips at zoom 1. Nothing without a printer.
    std::optional<Margenes> ComprobarMargenes();

    // Run after a printer selection changed the printer (the editor redraws
    // its margin lines).
    std::function<void()> alCambiarImpresora;
    // The form's picture the preview may lay under the numbers (faded; null
    // when the job has none). Never drawn into a printed or exported run.
    std::function<QImage()> fondoVista;

private:
    // What a print starts with besides the job.
    struct Propuesta {
        std::optional<RangoHojas> rango; // preset in the print dialog
        std::optional<bool> inverso;     // the order; unset: the setting's
        QString impresora;               // offered first; empty: the program's
        QString reanudaDe;               // the run it goes on with
        // A run of an order of its own: a reprint by number (the run cut to
        // its sheets, and the numbers), or some parts only.
        std::shared_ptr<const SecuenciaHojas> secuencia;
        QString reimprime;
    };
    void Imprimir(bool unaHoja, Propuesta propuesta);
    // The run measured and the print dialog's answers (sheets, order, the
    // parts printed now) in `pedido`; false when there is nothing to print.
    bool PedirTirada(Impresora& imp, bool unaHoja, const Propuesta& propuesta,
                     PedidoTirada& pedido);
    // A number box numbering with decimals is refused, naming it; false then.
    bool SeriesEnteras(const QString& titulo);
    // A job read incomplete: "El trabajo está incompleto: al cuadro Nº 2 le
    // faltan datos. ¿<accion> igualmente?", No the default; true to go on.
    bool SeguirIncompleto(const QString& accion);
    // The question of a job whose last run did not complete; false when the
    // operator cancelled.
    bool OfrecerReanudar(Propuesta& propuesta);
    // Run `r` as the printer left it (its parts still queued withdrawn when
    // `retirar`); nothing, with the operator told why, when that cannot be known.
    std::optional<RegistroTirada> Reconciliar(const RegistroTirada& r, bool retirar);

    // Run `r` was not the job's whole run as it stands (a reprint by
    // number, some of the parts, other books): its sheets are places of its
    // own order, so it is neither continued nor printed again by sheet
    // (said under `titulo`, when one is given). False for the whole run.
    bool TiradaDistinta(const RegistroTirada& r, const QString& titulo);
    // The job's run prepared on `imp`, asking the operator what to do with
    // boxes off the paper ("se imprimirá", "se verá").
    PreparacionTirada preparar(Impresora& imp, const PedidoTirada& pedido, const QString& suerte);
    // The ledger of a job bound to a series; nothing, said to the operator,
    // when it cannot be opened.
    std::unique_ptr<LibroTirada> abrirLibro();

    Documento& m_doc;
    Preferencias& m_pref;
    PoliticaFallas& m_politica;
    Mensajes& m_mensajes;
    ImpresoraPrograma& m_imp;
    DialogosImpresion& m_dialogos;
    CrearVentana m_crearVentana;
    QStringList m_carpetasAntiguas;
    RegistroTiradas m_registro;
    Prensa* m_prensa;
    AbrirLibroTirada m_abrirLibro; // empty: a job bound to a ledger series prints nothing
};
