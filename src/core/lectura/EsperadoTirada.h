// What a run printed, sheet by sheet and box by box, as a scan of the
// printed stack is checked against it: the text each number box printed and
// what each barcode holds, from the run's own text computation, and where
// each checked box lies on the sheet (twips from the sheet's top-left corner).
#pragma once

#include "core/trabajo/Cuadro.h"

#include <QHash>
#include <QList>
#include <QRectF>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

struct SecuenciaHojas;

// One box of one sheet as it was printed.
struct CasillaEsperada {
    QString texto;  // the box's text; empty: the box printed nothing on that sheet
    QString codigo; // what its symbol holds (a barcode box); else empty
    std::optional<qint64> numero;
};

// A box that is checked on every sheet: a number box that is not turned.
struct LugarCasilla {
    int slot = 0;
    QRectF rect; // twips on the sheet, wide enough for its widest text
    bool codigo = false;
    QRectF simbolo; // a barcode box: its bars, twips on the sheet
};

struct HojaEsperada {
    qint64 lugar = 0;                      // place in the run, from 0
    std::vector<CasillaEsperada> casillas; // one per LugarCasilla, in that order
};

// The size a box's text takes in its font, twips.
using MedidaCuadro = std::function<QSizeF(const Cuadro&, const QString&)>;

class TiradaEsperada {
public:
    // Sheets `desde` to `hasta` (places from 0, both included) of the run of
    // `cuadros` (`secuencia`: its order for books of sets; null: the boxes'
    // own series). Throws Falla as the run's numbering does.
    TiradaEsperada(const std::vector<Cuadro>& cuadros, const SecuenciaHojas* secuencia,
                   qint64 desde, qint64 hasta, const MedidaCuadro& medir);

    const std::vector<Cuadro>& cuadros() const { return m_cuadros; }
    const std::vector<LugarCasilla>& lugares() const { return m_lugares; }
    const std::vector<HojaEsperada>& hojas() const { return m_hojas; }
    // The places of the sheets whose casilla `i` printed `clave` (see Clave).
    QList<qint64> conValor(int i, const QString& clave) const;
    // The sheet at place `lugar`; null when outside the range checked.
    const HojaEsperada* hoja(qint64 lugar) const;

    // What a read is matched on: a barcode's content as it is, a text's
    // characters that a digits-only reading keeps (digits, "-", K and X).
    static QString Clave(const QString& texto, bool codigo);

private:
    std::vector<Cuadro> m_cuadros;
    std::vector<LugarCasilla> m_lugares;
    std::vector<HojaEsperada> m_hojas;
    std::vector<QHash<QString, QList<qint64>>> m_indice; // by casilla
};
