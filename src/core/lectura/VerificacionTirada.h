// A check of a printed run against scans of it, as the batch tool and the
// desktop window both make it: the sheets chosen (a run of the log, a range,
// or the whole run), every page of every file or of a scanner's batch read in
// turn, the account made, and, for a job bound to a ledger series, the
// numbers read as printed and the boxes read otherwise noted in the ledger.
// Reading may run off the main thread; nothing here touches widgets.
#pragma once

#include "CuentaTirada.h"
#include "EsperadoTirada.h"

#include "core/puertos/InformeImagenes.h"
#include "core/registro/Sello.h"
#include "core/trabajo/Talonarios.h"
#include "core/trabajo/Trabajo.h"

#include <QSizeF>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class Escaner;
class LecturaPagina;
class LectorCodigos;
class LectorDigitos;
class LectorImagenes;
struct RegistroTirada;

// The job checked, as it was read from its file.
struct TrabajoAVerificar {
    QString ruta; // the job's file; empty for a job never saved
    std::vector<Cuadro> cuadros;
    ::Trabajo hoja; // the sheet (twips)
    Talonario talonario;
    // Books of sets: the run's order; null: each box's own series.
    std::shared_ptr<const SecuenciaHojas> secuencia;
    qint32 hojas = 0;   // the run's length
    QString serieLibro; // the ledger series the job is bound to; empty: none
};

// What scans are read with; a check needs the first three.
struct LectoresEscaneo {
    const LectorImagenes* imagenes = nullptr;
    const LectorCodigos* codigos = nullptr;
    // Made once per check: its model is loaded for the whole batch.
    std::function<std::unique_ptr<LectorDigitos>()> digitos = {};
    Escaner* escaner = nullptr;
};

// The sheets checked, places from 0, both included.
struct HojasAVerificar {
    qint64 desde = 0;
    qint64 hasta = 0;
};

// Whether run `r` of the log printed job `t` as it stands: nothing when it
// did, else why not (Spanish, one line).
std::optional<QString> TiradaAjena(const TrabajoAVerificar& t, const RegistroTirada& r);

// The sheets of run `tirada` of the log in `carpetaTiradas` when one is
// named, else `desde` to `hasta` (sheets from 1; unset: the run's ends).
// Nothing, with why in `error`, for a run the log lacks or of another job,
// or a range past the run. A run the job has changed since is checked
// against what the job prints now, said in `avisos`.
std::optional<HojasAVerificar> ElegirHojas(const TrabajoAVerificar& t, const QString& tirada,
                                           std::optional<qint64> desde, std::optional<qint64> hasta,
                                           const QString& carpetaTiradas, QString& error,
                                           QStringList* avisos = nullptr);

// A box that did not read as printed, or a page no sheet was found on, as a
// person sees it: what was expected beside what the scan shows there.
struct ProblemaLectura {
    int pagina = 0;               // from 0, in scan order
    std::optional<qint64> lugar;  // the sheet the page was found to be
    int slot = -1;                // the box; -1: the whole page
    QString texto;                // the account's line for it
    QString esperado;             // what was printed there; empty for a page
    QString leido;                // what was read
    QImage recorte;               // the box's crop, or the page made small
    std::optional<qint64> numero; // the number the box printed (what the ledger is told)
};

class VerificacionTirada {
public:
    // Asked before each page of a file (`pagina` from 0 of `paginas`, which
    // is 0 until the file's first page was read) and as a scanner's page
    // comes in; false stops the reading.
    using Seguir = std::function<bool(int pagina, int paginas)>;

    VerificacionTirada(TrabajoAVerificar trabajo, HojasAVerificar hojas, LectoresEscaneo lectores);
    ~VerificacionTirada();
    VerificacionTirada(const VerificacionTirada&) = delete;
    VerificacionTirada& operator=(const VerificacionTirada&) = delete;

    // Makes the expected run and the digit reader. False, with why in
    // `error`, when no check can be made; `avisos` says what is still
    // checked without (no Tesseract: barcodes only).
    bool preparar(QString& error, QStringList& avisos);
    bool preparada() const { return m_lectura != nullptr; }

    // Every page of file `ruta` (a PDF or TIFF of a feeder's batch holds
    // several) at `ppp` (0: as the file says): a page that cannot be read is
    // said and the next one tried; a file that cannot be opened is one
    // page that could not be read. False when `seguir` stopped it.
    bool leerArchivo(const QString& ruta, double ppp, const Seguir& seguir = {});
    // `paginas` pages scanned on `escaner` at `ppp` one after another (a
    // feeder feeds the next): a page the scanner fails on is said with
    // SANE's reason and the batch goes on. False when `seguir` stopped it.
    bool escanear(const QString& escaner, int ppp, qint64 paginas, const Seguir& seguir = {});
    // Forgets every page read.
    void olvidar() {
        m_paginas.clear();
        m_recortes = 0;
    }

    const std::vector<PaginaLeida>& paginas() const { return m_paginas; }
    const TiradaEsperada& tirada() const { return *m_tirada; }
    const HojasAVerificar& hojas() const { return m_hojas; }
    const TrabajoAVerificar& trabajo() const { return m_trabajo; }

    CuentaTirada contar() const;
    // "Hojas K a M de la tirada." and the account's lines.
    QStringList lineas(const CuentaTirada& c) const;
    QString csv() const;
    // Every box read otherwise, then every page of no sheet, in page order.
    std::vector<ProblemaLectura> problemas(const CuentaTirada& c) const;
    // The report: the lines, then each problem's crop beside its line.
    InformeImagenes informe(const CuentaTirada& c) const;
    // The number box `slot` printed on sheet `lugar` (from 0).
    std::optional<qint64> numeroEsperado(int slot, qint64 lugar) const;

    // For a bound job's ledger: the numbers read as printed as "verificado"
    // events, each box read otherwise a "discrepancia" with what was read,
    // under run `tirada` (may be empty) and `operador`.
    std::vector<EventoLibro> eventos(const CuentaTirada& c, const QString& tirada,
                                     const QString& operador) const;

private:
    void agregarIlegible(const QString& nombre, const QString& error);
    // Keeps page `p`, its crops while fewer than kMaxRecortes are kept.
    void guardar(PaginaLeida p);

    TrabajoAVerificar m_trabajo;
    HojasAVerificar m_hojas;
    LectoresEscaneo m_lectores;
    std::unique_ptr<TiradaEsperada> m_tirada;
    std::unique_ptr<LectorDigitos> m_digitos;
    std::unique_ptr<LecturaPagina> m_lectura;
    std::vector<PaginaLeida> m_paginas;
    int m_recortes = 0;
};
