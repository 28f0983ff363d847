// What a run printed, sheet by sheet and box by box, as a scan of the
// printed stack is checked against it: the text each number box printed and
// what each barcode holds, from the run's own text computation, and where
// each checked box lies on the sheet (twips from the sheet's top-left corner).
#pragma once

#include "core/orden/SecuenciaHojas.h"
#include "core/trabajo/Cuadro.h"

#include <QHash>
#include <QList>
#include <QMultiHash>
#include <QRectF>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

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
    // The range checked, places from 0.
    qint64 desde() const { return m_desde; }
    qint64 hasta() const { return m_hasta; }
    bool contiene(qint64 lugar) const { return lugar >= m_desde && lugar <= m_hasta; }
    // The places of the sheets whose casilla `i` printed `clave` (see Clave).
    QList<qint64> conValor(int i, const QString& clave) const;
    // The sheet at place `lugar`, computed again from the run (a long run's
    // sheets are not all held); nothing outside the range checked.
    std::optional<HojaEsperada> hoja(qint64 lugar) const;

    // What a read is matched on: a barcode's content as it is, a text's
    // characters that a digits-only reading keeps (digits, "-", K and X).
    static QString Clave(const QString& texto, bool codigo);

private:
    CasillaEsperada casilla(size_t i, qint64 lugar) const;

    std::vector<Cuadro> m_cuadros;
    std::optional<SecuenciaHojas> m_secuencia;
    qint64 m_desde = 0;
    qint64 m_hasta = -1;
    std::vector<LugarCasilla> m_lugares;
    std::vector<QMultiHash<QString, qint64>> m_indice; // by casilla: key to places
};
