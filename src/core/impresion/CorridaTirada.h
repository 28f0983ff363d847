// One print run, for the desktop program and the batch tool alike: prepared,
// noted in the run log, drawn part by part and, on a printer, followed to
// the press. Parts go to the spooler only a little ahead of what the printer
// confirmed; the printer's own account (jobs' states and page counts, the
// queue's state) moves the run on, stops it when the printer stops, and ends
// it when the printer confirmed the last sheet. A cancel, a stop or a failure
// withdraws every part of the run the printer has not finished, so what the
// log says was printed is what the printer reported, and a run goes on from
// the first sheet not confirmed without printing any twice. The run never
// converses: InteraccionTirada asks and tells.
//
// Confirmed sheets: a part whose job completed is confirmed whole; of the job
// being printed, the pages it reported so far (job-impressions-completed: one
// a side of paper, so two-sided printing counts its pages; copies counted as
// HojasConfirmadas says). A queue that reports no pages confirms a part when
// its job completes.
#pragma once

#include "core/impresion/AnotacionTirada.h"
#include "core/impresion/InteraccionTirada.h"
#include "core/impresion/NumerosTirada.h"
#include "core/impresion/Tirada.h"
#include "core/puertos/Prensa.h"

#include <QElapsedTimer>
#include <functional>
#include <memory>
#include <optional>

// The most sheets sent and not yet confirmed: two parts, so that while the
// printer prints one the next waits in the queue, and a fast printer never
// waits for the program (measured in the README), while a cancel or a jam
// withdraws at most these.
constexpr qint32 kHojasAdelante = 2 * kHojasPorEntrega;
// How often the printer is asked while a run waits for it, ms.
constexpr int kIntervaloPrensa = 200;

// Of a part of `hojas` sheets printed `copias` times, the sheets whose every
// copy the printer reported after `impresiones` pages: collated copies come
// one after another (the last copy confirms), uncollated ones page by page.
qint32 HojasConfirmadas(qint32 hojas, int copias, bool intercaladas, int impresiones);

// The printer's state in the operator's words.
EstadoImpresora EstadoDeCola(const ColaPrensa& c);

// The name a part carries in the queue: "rifa.zul hojas 101-200 [velquira
// <run> parte 2: 100+100]", the job, its sheets, and a tag by which the run
// finds its parts again ("<run> parte <n>: <sheets before it>+<sheets>").
QString TituloParte(const QString& trabajo, const RegistroTirada& r, int numero, qint32 primera,
                    qint32 hojas);
// The tag every part of run `id` carries.
QString EtiquetaTirada(const QString& id);
// A part's place in the run as its tag in the queue says it; none for a job
// that carries no tag of run `id`.
struct ParteEtiquetada {
    int numero = 0;
    qint32 primera = 0;
    qint32 hojas = 0;
};
std::optional<ParteEtiquetada> LeerEtiqueta(const QString& nombre, const QString& id);

// Whether job `t` is the part of run `r` that begins after its first
// `primera` sheets (as its tag says), on queue `cola`, taken by the server
// no earlier than the run began: a job id alone names another job once the
// server was set up anew, or on another server.
bool EsParteDe(const TrabajoPrensa& t, const RegistroTirada& r, const QString& cola,
               qint32 primera);

// How a run ended: `empezada` false when it stopped before its first sheet
// (a verdict refused, a failure told through the policy); the record as
// last written otherwise.
struct ResultadoCorrida {
    bool empezada = false;
    RegistroTirada registro;
    std::optional<QString> errorRegistro; // the log could not be kept up to date
};

class CorridaTirada : private SeguimientoTirada, private VentanaProgreso {
public:
    struct Opciones {
        QString destino; // the printer's name, or the PDF file
        bool pdf = false;
        QString reanudaDe;         // the run this one goes on with
        QString reimprime;         // a reprint of these numbers ("1234-1240")
        bool esperarPrensa = true; // false: ends once the spooler has every part
        // The ledger series the job numbers, and the ledger: the run
        // reserves its numbers before the first sheet and notes them as
        // they print. A series without a ledger prints nothing.
        QString serieLibro;
        LibroTirada* libro = nullptr;
    };

    // `prensa` may be null: a printer's parts are then handed over without
    // following them (the run ends "enviada").
    CorridaTirada(const ::Trabajo& hoja, const std::vector<Cuadro>& cuadros, const QString& ruta,
                  const EntornoTirada& entorno, RegistroTiradas& registro, Prensa* prensa,
                  InteraccionTirada& interaccion);
    ~CorridaTirada() override;

    ResultadoCorrida correr(Impresora& imp, const PedidoTirada& pedido, const Opciones& o);

private:
    enum class Vigilancia { Bien, Detenida, SinServidor, Falla };
    struct ParteViva {
        ParteTirada parte;
        bool completa = false;
        int impresiones = 0;
    };

    // SeguimientoTirada: the sheet loop's parts.
    bool antesDeParte(qint32 hojas) override;
    void entregadas(qint32 hojas) override;
    void terminada(FinTirada fin, qint32 hoja, const QString& falla) override;
    // VentanaProgreso: the sheet loop's window, on the interaction.
    void mostrar(qint32) override {}
    void actualizar(qint32 valor, const QString& texto) override;
    bool muestraTexto() const override { return false; } // the interaction tells the sheet
    void procesarEventos() override { m_i.esperar(0); }
    bool tomarCancelacion() override;
    bool confirmarCancelacion() const override { return false; }
    void cerrar() override {}

    bool siguiendo() const { return m_prensa && m_esperar && m_cola.size() > 0; }
    qint32 confirmadas() const;
    // Asks the printer about the run's unfinished parts and the queue.
    Vigilancia vigilar();
    // Waits, asking the printer, until `listo` holds (true); false when the
    // run was cancelled, the printer stopped or a part failed meanwhile. A
    // server that does not answer is waited for.
    bool esperarA(const std::function<bool()>& listo);
    // The printer stopped: its parts withdrawn, the run waits until it is back
    // (true) or is cancelled or fails (false).
    bool esperarVuelta();
    // The run's unfinished parts as the server tells them (only jobs that
    // are indeed its parts); nothing when it does not answer.
    std::optional<std::vector<TrabajoPrensa>> partesEnCola();
    // Withdraws every unfinished part, counting what the printer had printed.
    void retirarPartes();
    // The operator asked to cancel: the parts wait held while they are
    // asked. True when the run stops: cancelled, or (m_reenviar) going on
    // anew from the first sheet not confirmed.
    bool cancelacionPedida();
    // Holds the run's parts waiting or being printed; the ids held.
    std::vector<int> retenerPartes();
    // The operator goes on: the parts held print again, or, when one was
    // stopped as it printed, m_reenviar is set.
    void soltarPartes(const std::vector<int>& retenidas);
    // After the server was away: the sheets of the part it was printing
    // that may have printed twice, from `trabajos` (its count now), in m_aviso.
    void avisarRepetidas(const std::vector<TrabajoPrensa>& trabajos);
    // Notes the sheets the withdrawn parts printed past one that did not
    // finish: printed, yet not where the run goes on from.
    void anotarSueltas();
    void informar();
    // The ledger: the run's numbers reserved (why not, when refused), and
    // noted as the record's confirmed sheets grow.
    std::optional<QString> reservarNumeros(const RegistroTirada& r, const Tirada& t,
                                           const Opciones& o);
    void anotarNumeros();
    // The queue's state, stopped while the ledger cannot note what it prints.
    EstadoImpresora estadoCon(const ColaPrensa& cola) const;
    void avisar(const EstadoImpresora& e);
    void acabar(EstadoTirada estado, const QString& motivo = {});
    QString textoFin() const;

    const ::Trabajo& m_hoja;
    const std::vector<Cuadro>& m_cuadros;
    QString m_ruta;
    const EntornoTirada& m_entorno;
    RegistroTiradas& m_registro;
    Prensa* m_prensa;
    InteraccionTirada& m_i;
    int m_matarTrasParte = 0;
    bool m_matarTrasReserva = false;

    // One run's state.
    Impresora* m_imp = nullptr;
    std::unique_ptr<AnotacionTirada> m_nota;
    std::unique_ptr<NumerosCorrida> m_numeros; // null: the job numbers no ledger series
    // Why the ledger could not note the sheets last confirmed: a run that
    // follows its printer sends no more parts until it can.
    std::optional<QString> m_sinLibro;
    bool m_pdf = false;
    QString m_cola; // the queue the parts went to
    bool m_esperar = true;
    qint32 m_porEntrega = 0;
    qint32 m_hojasTirada = 0;
    qint32 m_tramoDesde = 1;         // the current stretch's first sheet number
    bool m_cortadaAlDibujar = false; // cancelled while drawing a sheet
    QElapsedTimer m_escrito;         // since the log was last written
    qint32 m_base = 0;               // sheets confirmed when the current stretch began
    qint32 m_inicioParte = 0;
    qint32 m_parteHojas = 0;
    qint32 m_hojaActual = 0;
    qint32 m_indice = 0;
    int m_numeroParte = 0;
    int m_ultimoTrabajo = 0;
    std::vector<ParteViva> m_vivas; // the parts since the stretch began
    EstadoImpresora m_estado;
    bool m_cancelada = false;
    bool m_detenida = false;
    bool m_reenviar = false;  // the parts are withdrawn and sent anew
    bool m_trasCorte = false; // the server was away since the parts were last withdrawn
    QString m_falla;
    QString m_aviso;              // told at the end whatever the outcome
    bool m_fallaDePrensa = false; // told by the printer, not yet to the operator
    QStringList m_noRetirados;    // jobs the server would not withdraw
    QStringList m_sueltas;        // sheets printed past a gap ("201 a 203")
    QStringList m_enCurso;        // the sheet after each, being printed when withdrawn
};

// What the printer made of run `r`'s parts, found by id and by their tag in
// the queue: the record with its confirmed count brought up to date, every
// unfinished part withdrawn first when `retirar` (so nothing of the run
// prints behind its resumption). Nothing, with `error` saying which sheets
// may have printed, when that cannot be known (the server does not answer,
// or forgot a part).
std::optional<RegistroTirada> ReconciliarTirada(const RegistroTirada& r, Prensa& prensa,
                                                bool retirar, QString& error);
// The same, the record written to `registro` when it changed; why it could
// not be written in `sinAnotar` (the run's record then says less than CUPS).
std::optional<RegistroTirada> ReconciliarYAnotar(RegistroTiradas& registro, const RegistroTirada& r,
                                                 Prensa& prensa, bool retirar, QString& error,
                                                 std::optional<QString>* sinAnotar = nullptr);
