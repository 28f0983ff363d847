// The run log: one record for every print run and PDF export, so that the
// operator can tell later what was printed, when and where, and where a run
// that stopped has to go on. One JSON object a line, each appended with one
// write (two programs printing at once never mix their lines): a run's
// record whole when it starts, then its changes, a few hundred bytes each
// whatever the number of boxes (RegistroTiradasJson.cpp); logs of older
// versions, which wrote the record whole each time, read as before. A
// damaged line (a write cut short) is skipped with a warning. Past
// kTamanoMaximo bytes the log is renamed to an older generation and begun
// anew as a run ends (never at a run's start), under a lock file, carrying over whole every run not
// finished; the two generations are read together. Sheets are numbered from 1. A run counts
// two things: the sheets handed to the spooler ("enviadas") and the sheets
// the printer confirmed it printed ("confirmadas"); only the latter say
// what reached paper, and a run goes on from the first sheet not confirmed.
#pragma once

#include "core/puertos/DialogosImpresion.h"
#include "core/trabajo/Cuadro.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

struct Talonario;
struct Trabajo;

// Completa: the printer (or the file) has every sheet. Detenida: the printer
// stopped and the run was not resumed. Enviada: handed to the spooler whole,
// without waiting for the printer.
enum class EstadoTirada { SinTerminar, Completa, Cancelada, Fallida, Detenida, Enviada };

// One part of a printer run as the spooler took it: its job id, the sheets it
// holds (the first `primera` sheets of the run, in its order, come before
// it), its copies, and whether the run withdrew it from the queue.
struct ParteTirada {
    int id = 0;
    qint32 primera = 0;
    qint32 hojas = 0;
    int copias = 1;
    bool intercaladas = false;
    bool retirada = false;
};

// A stop of the printer in a run's course: the run's sheet it stopped at
// (the first it had not confirmed), why, and whether the run went on.
struct ParadaTirada {
    qint32 hoja = 0;
    QString motivo;
    bool reanudada = false;
    bool operator==(const ParadaTirada&) const = default;
};
// The stops a record keeps, the first ones (a printer stopping without end
// must not grow the record without end).
constexpr int kMaxParadas = 50;

// What a box prints on every sheet: its series and the texts around it.
struct SerieTirada {
    double inicio = 0;
    double fin = 0;
    qint16 salto = 0;
    qint16 cifras = 0;
    QString izquierda;
    QString derecha;
};

// A box of the run: its number (slot + 1), a hash of what it prints, and
// its texts on the first and last sheet sent (empty while none was), which
// follow from its series when the record keeps it (records of older
// versions kept the texts).
struct CuadroTirada {
    qint32 numero = 0;
    QString huella;
    QString primero;
    QString ultimo;
    std::optional<SerieTirada> serie;
};

struct RegistroTirada {
    QString id;
    QDateTime inicio;
    QDateTime fin;   // invalid while the run is not finished
    QString trabajo; // the job's file, absolute; empty for a job never saved
    QString huella;  // the content printed: the sheet and every live box
    QString huellaHoja;
    QString destino; // the printer, or the PDF file
    bool pdf = false;
    double correccionX = 0; // twips subtracted from every position
    double correccionY = 0;
    qint32 hojasTirada = 0; // the run's length
    qint32 desde = 1;       // the sheets asked for, both ends
    qint32 hasta = 1;
    bool inverso = false;
    qint32 enviadas = 0;    // sheets sent, from the first in the run's order
    qint32 confirmadas = 0; // sheets the printer confirmed, likewise
    // Sheets being handed over when the record was written: past `enviadas`
    // while a part was on its way (a run killed then may have sent it).
    qint32 enEnvio = 0;
    EstadoTirada estado = EstadoTirada::SinTerminar;
    qint32 hojaFin = 0; // where a cancel or a failure stopped the run
    QString falla;
    QString reanudaDe; // the run this one goes on with
    QString reimprime; // a reprint: the numbers it was asked for ("1234-1240")
    // A run of books part by part that printed some parts only: those, from
    // 0 (its sheets are places of that order); empty for every part.
    QList<int> partesImpresas;
    QString programa;
    qint64 pid = 0;
    std::vector<CuadroTirada> cuadros;
    std::vector<ParteTirada> partes;   // printer runs: every part the spooler took
    std::vector<ParadaTirada> paradas; // every stop of the printer, in order

    qint32 total() const { return hasta - desde + 1; }
    // The sheet at position `i` (from 0) of the run's order.
    qint32 hojaEn(qint32 i) const { return inverso ? hasta - i : desde + i; }
    // The last sheet sent; nothing when none was.
    std::optional<qint32> ultimaEnviada() const;
    // The last sheet the printer confirmed; nothing when none was.
    std::optional<qint32> ultimaConfirmada() const;
    // The first sheet sent (the run's first in its order).
    qint32 primera() const { return inverso ? hasta : desde; }
    // The sheets not confirmed, as a range; nothing when every sheet was.
    std::optional<RangoHojas> restantes() const;
    // The sheet a resumption starts with: the first not confirmed.
    qint32 siguiente() const;
    bool completa() const { return estado == EstadoTirada::Completa; }
    // Whether the run can be resumed: a printer run with sheets the
    // printer did not confirm. The one answer to that question.
    bool reanudable() const;
};

// A run's record whole, as its line in the log: compact JSON and its end;
// marked as the run's first line when `comienzo`.
QByteArray LineaTirada(const RegistroTirada& r, bool comienzo);
QJsonObject AJson(const RegistroTirada& r);
// Nothing when `o` is not a run's record.
std::optional<RegistroTirada> DeJson(const QJsonObject& o);
// A change of run `r` since the line that held its first `partesEscritas`
// parts; `retiradas` when its parts not done were withdrawn meanwhile.
QJsonObject AJsonCambio(const RegistroTirada& r, size_t partesEscritas, bool retiradas);
bool EsCambio(const QJsonObject& o);
// Applies change `o` to `r`; false (and `r` as it was) when it does not fit.
// The boxes' texts are left for CompletarTextos.
bool AplicarCambio(RegistroTirada& r, const QJsonObject& o);
// The boxes' first and last texts of the sheets sent, from their series.
void CompletarTextos(RegistroTirada& r);

// "completa", "cancelada en la hoja n", "falló en la hoja n: ...",
// "detenida en la hoja n: <motivo>", "enviada",
// "sin terminar (última hoja enviada: n)".
QString TextoResultado(const RegistroTirada& r);
// Notes a stop of run `r` at sheet `hoja` for `motivo`; the stop not yet
// gone on from, told again at the same sheet, is the same stop.
void AnotarParada(RegistroTirada& r, qint32 hoja, const QString& motivo);
// Run `r`'s state changed from `antes` to its own: a stop when it says
// "detenida" (at hojaFin, for falla), gone on from when it goes on after one.
// The same rule as the run notes and as a reading of its change lines.
void SeguirParadas(RegistroTirada& r, EstadoTirada antes);
// The stops of run `r`: "atasco de papel en la hoja 261; reanudada, sin
// papel en la hoja 300"; empty when it had none. The history's last column.
QString TextoParadas(const RegistroTirada& r);
// The sheets the printer confirmed, "1 a 150", or "ninguna".
QString TextoConfirmadas(const RegistroTirada& r);
// Why a reprint by number is not gone on with nor printed again by its
// sheets: "Esa tirada reimprimió los números 1234-1240: ...".
QString TextoReimpresion(const RegistroTirada& r);
// The sheets asked for as the history shows them: "1 a 250", a reprint
// with its numbers, "1 a 4 (reimpresión de los números 2,6)".
QString TextoHojasPedidas(const RegistroTirada& r);
// "1 a 250", "250 a 1" (reverse order), "7".
QString TextoHojas(qint32 primera, qint32 ultima);
// The sheets sent, "1 a 200", or "ninguna".
QString TextoEnviadas(const RegistroTirada& r);

// Hashes of what a job prints: the sheet, each live box, the whole (with
// its books' settings).
QString HuellaHoja(const ::Trabajo& hoja);
QString HuellaCuadro(const Cuadro& c);
QString HuellaTrabajo(const ::Trabajo& hoja, const std::vector<Cuadro>& cuadros,
                      const Talonario& talonario);
// Each live box's hash by slot (empty for a free slot), and the job's hash
// from them: a run's record hashes each box once.
std::vector<QString> HuellasCuadros(const std::vector<Cuadro>& cuadros);
QString HuellaDeHuellas(const ::Trabajo& hoja, const std::vector<QString>& cuadros,
                        const Talonario& talonario);

// What changed in the job since run `r` ("el cuadro Nº 2 cambió"); empty
// when it prints the same.
QStringList CambiosDesde(const RegistroTirada& r, const ::Trabajo& hoja,
                         const std::vector<Cuadro>& cuadros, const Talonario& talonario);

class RegistroTiradas {
public:
    static constexpr qint64 kTamanoMaximo = 10 * 1024 * 1024;

    // The log in folder `carpeta`; an empty folder keeps no log.
    explicit RegistroTiradas(QString carpeta = {}, qint64 tamanoMaximo = kTamanoMaximo);

    // The user's data folder ("ZUL Velquira" in it), or the folder named by
    // the environment variable VELQUIRA_TIRADAS.
    static QString CarpetaPorDefecto();

    bool activo() const { return !m_carpeta.isEmpty(); }
    QString carpeta() const { return m_carpeta; }
    QString ruta() const;
    QString rutaAnterior() const; // the older generation

    // Appends the record whole; the reason in Spanish when it could not be
    // written (nothing half-written stays behind). The lock is taken, waiting
    // up to `esperaCandado` ms, only to begin the log anew (past the wait the
    // line is appended to the log as it is).
    // `comienzo` marks a run's first line (a reading from the end stops there).
    std::optional<QString> anotar(const RegistroTirada& r, int esperaCandado = 2000,
                                  bool comienzo = false);
    // Appends `cambio` (AJsonCambio) of run `r`, flushed to the disk when
    // `duradero`; when the log is begun anew, the record goes whole instead.
    std::optional<QString> anotarCambio(const RegistroTirada& r, const QJsonObject& cambio,
                                        bool duradero, int esperaCandado);

    struct Lectura {
        std::vector<RegistroTirada> tiradas; // newest first, one per run
        QStringList avisos;                  // damaged lines, unreadable files
        // A generation of the log exists but could not be read (no plain
        // file, no permission): `tiradas` may lack runs, "none" is unknown.
        bool ilegible = false;
    };
    Lectura leer() const;
    // Why the log cannot be kept where it is (a pipe, a folder or a device
    // in its place), said before anything opens it; nothing for a plain
    // file or none.
    std::optional<QString> noArchivo() const;
    // The same of the file at `ruta`.
    static std::optional<QString> NoArchivo(const QString& ruta);
    // The newest run of the job at `trabajo` (as UltimaTiradaDe), read from
    // the log's end back only as far as that run's first line: what a run
    // asks before it starts, whatever the log's size.
    std::optional<RegistroTirada> ultimaDe(const QString& trabajo) const;

private:
    // Appends `linea` (a change of run `r`, its first line, or its record
    // set right); a change goes whole instead when the log is begun anew here.
    std::optional<QString> escribir(QByteArray linea, bool cambio, bool comienzo,
                                    const RegistroTirada& r, bool duradero, int esperaCandado);
    // Begins the log anew when it is past its size (under the lock); true
    // when it did. Runs not finished are carried into the new log whole.
    std::optional<bool> renovar(int esperaCandado);

    QString m_carpeta;
    qint64 m_tamanoMaximo;
};

// Whether run `r` is of the job at `trabajo` (the same file, also through links).
bool DelTrabajo(const RegistroTirada& r, const QString& trabajo);
// The newest run of the job at `trabajo`; nothing when it has none.
std::optional<RegistroTirada> UltimaTiradaDe(const RegistroTiradas::Lectura& l,
                                             const QString& trabajo);
// Run `id` as the log has it; nothing when the log has no such run.
std::optional<RegistroTirada> TiradaConId(const RegistroTiradas::Lectura& l, const QString& id);
