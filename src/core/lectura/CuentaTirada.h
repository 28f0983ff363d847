// The account of a batch of scanned pages against the run: which sheets and
// numbers a read proved, which sheets are missing, doubled or out of order,
// which pages could not be read or are no sheet of the run, and each box
// that did not read as printed. Pure: the pages come already read.
#pragma once

#include "Comparacion.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class TiradaEsperada;

// One scanned page as it was read.
struct PaginaLeida {
    QString nombre;              // the file (and page) it came from, as the operator names it
    QString error;               // why it could not be read at all (Spanish); empty when read
    std::optional<qint64> lugar; // the sheet it was found to be (place in the run, from 0)
    bool ajena = false;          // numbers were read, but of no sheet of the run
    int vuelta = 0;              // 0 or 180: how it lay in the scan
    std::vector<Comprobacion> casillas; // against sheet `lugar`, one per checked box
    // A page no sheet was found on: the scan made small (kMaxMiniatura), for
    // a person to see what it was.
    QImage miniatura;
};

// A box that did not read as printed: the seam the number ledger records
// ("verified" for the others, "mismatch" for these) once it is there.
struct Discrepancia {
    int pagina = 0;   // from 0, in scan order
    qint64 lugar = 0; // the sheet the page was found to be
    int slot = 0;     // the box
    QString esperado;
    Comprobacion leida;
};

struct CuentaTirada {
    qint64 hojas = 0;                 // sheets checked against
    QList<qint64> hojasVerificadas;   // places: a page read every box of as printed
    QList<qint64> numerosVerificados; // the numbers read as printed, ascending, once each
    QList<qint64> faltan;             // places no page was found to be
    QList<qint64> repetidas;          // places two or more pages were found to be
    QList<int> fueraDeOrden;          // pages (from 0) that came before a sheet they follow
    QList<int> ilegibles;             // pages nothing could be told of
    QList<int> ajenas;                // pages that are no sheet of the run
    std::vector<Discrepancia> discrepancias;

    bool hayFalla() const {
        return !faltan.isEmpty() || !repetidas.isEmpty() || !fueraDeOrden.isEmpty() ||
               !ilegibles.isEmpty() || !ajenas.isEmpty() || !discrepancias.empty();
    }
};

CuentaTirada ContarTirada(const TiradaEsperada& t, const std::vector<PaginaLeida>& paginas);

// "1-3, 7, 9-10": ascending values, runs of consecutive ones joined; `mas`
// is added to each (1 shows places from 0 as sheets from 1).
QString Rangos(QList<qint64> valores, qint64 mas = 0);

// The account as the operator reads it, a line each (sheets from 1, pages
// from 1).
QStringList LineasCuenta(const CuentaTirada& c, const TiradaEsperada& t,
                         const std::vector<PaginaLeida>& paginas);
// "Página P (archivo), hoja H, cuadro Nº C: se esperaba «E», se leyó «L» (distinto)."
QString LineaDiscrepancia(const Discrepancia& d, const std::vector<PaginaLeida>& paginas);
// One line per page and box read, with a header line:
// "pagina;archivo;hoja;cuadro;esperado;leido;resultado".
QString CsvCuenta(const TiradaEsperada& t, const std::vector<PaginaLeida>& paginas);
