// "Verificar tirada...": the open job's printed run checked against scans of
// it. The operator picks the run (one of the log's for this job, or the
// whole job), adds scan files or a scanner's batch, and reads them; the
// window then shows the account and each problem with its crop beside what
// was expected. For a job bound to a ledger series the reading notes
// "verificado" and "discrepancia" events, and each mismatch is decided here
// ("Reimprimir", "Anular", "Lectura errónea") as `velquira-cli registro
// estropeado|anular|verificado` records it. Pure: the view runs Leer() on a
// thread of its own and everything else on its own thread.
#pragma once

#include "core/lectura/VerificacionTirada.h"
#include "core/puertos/Escaner.h"

#include <QList>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class Libro;
class Mensajes;

struct OpcionTirada {
    QString id;    // the run's id; empty: the whole job
    QString texto; // as the list shows it
};

// Where the pages come from besides the files: a scanner's batch.
struct EscaneoPedido {
    QString escaner; // SANE's name
    QString descripcion;
    int ppp = 300;
    int paginas = 1; // a feeder's batch: more than 1
};

enum class Decision { Reimprimir, Anular, LecturaErronea };

class VerificarTirada {
public:
    static const QString kTitulo;
    // Opens the shop's ledger; nothing, and why, when it cannot.
    using AbrirLibro = std::function<std::unique_ptr<Libro>(QString& error)>;

    VerificarTirada(TrabajoAVerificar trabajo, LectoresEscaneo lectores, Mensajes& mensajes,
                    const QString& carpetaTiradas, QString operador = {});
    ~VerificarTirada();
    VerificarTirada(const VerificarTirada&) = delete;
    VerificarTirada& operator=(const VerificarTirada&) = delete;

    // Set before Leer(): the ledger of a bound job, and the PDF writer.
    AbrirLibro abrirLibro;
    const EscritorInformeImagenes* informes = nullptr;

    // The whole job first, then each run of the log that printed this job
    // as it stands, newest first.
    const QList<OpcionTirada>& tiradas() const { return m_tiradas; }
    int tiradaElegida() const { return m_elegida; }
    void ElegirTirada(int i);

    const QStringList& archivos() const { return m_archivos; }
    void AgregarArchivos(const QStringList& rutas);
    void QuitarArchivo(int i);
    // The scanners found (it takes seconds: off the view's thread); empty,
    // with why in `error` when known, when there are none.
    QList<DispositivoEscaner> Escaneres(QString& error) const;
    const std::optional<EscaneoPedido>& escaneo() const { return m_escaneo; }
    void PedirEscaneo(std::optional<EscaneoPedido> e) { m_escaneo = std::move(e); }
    bool hayPaginas() const { return !m_archivos.isEmpty() || m_escaneo.has_value(); }

    // Before Leer(), on the view's thread: the last account forgotten, the
    // sheets chosen and the readers made. False (and said) when nothing can
    // be checked.
    bool Preparar();
    // Reads every file, then the scanner's batch; `avance` gets the share
    // done (0-100) before each page and as a scanned page comes in, and
    // stops the reading by answering false. May run on another thread.
    // False when stopped.
    bool Leer(const std::function<bool(int)>& avance = {});
    // After Leer(), on the view's thread: the account made and, for a bound
    // job, noted in the ledger. A stopped reading notes nothing.
    void Terminar(bool leido);

    // The account's lines (empty before a reading).
    const QStringList& resumen() const { return m_resumen; }
    const std::vector<ProblemaLectura>& problemas() const { return m_problemas; }
    bool hayCuenta() const { return m_cuenta.has_value() && m_verificacion; }
    // Whether problem `i` can be decided here: a box of a bound job whose
    // ledger is open, not yet decided.
    bool decidible(int i) const;
    // The number problem `i` should have read; nothing for a page no sheet.
    std::optional<qint64> numero(int i) const;
    // What was decided for problem `i`; empty: nothing yet.
    QString decidido(int i) const;
    // Why decisions cannot be made here (unbound job, ledger closed); empty when they can.
    QString sinDecisiones() const;
    // Records `d` for problem `i` in the ledger; `motivo` is required to
    // void. True when recorded; else why not is shown.
    bool Decidir(int i, Decision d, const QString& motivo);

    // "Guardar informe...": true when written; failures are shown.
    bool GuardarPdf(const QString& ruta);
    bool GuardarCsv(const QString& ruta);
    // The file name the report is offered under (no extension).
    QString nombreInforme() const;

private:
    void cargarTiradas(const QString& carpeta);
    void avisar(const QString& texto);
    void anotarVerificacion();

    TrabajoAVerificar m_trabajo;
    LectoresEscaneo m_lectores;
    Mensajes& m_mensajes;
    QString m_carpetaTiradas;
    QString m_operador;
    QList<OpcionTirada> m_tiradas;
    int m_elegida = 0;
    QStringList m_archivos;
    std::optional<EscaneoPedido> m_escaneo;
    std::unique_ptr<VerificacionTirada> m_verificacion;
    std::optional<CuentaTirada> m_cuenta;
    QStringList m_resumen;
    std::vector<ProblemaLectura> m_problemas;
    QStringList m_decisiones; // one per problem
    std::unique_ptr<Libro> m_libro;
    QString m_errorLibro;
};
