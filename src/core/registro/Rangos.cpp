/*
 * Implements the range arithmetic behind ConjuntoRangos. agregar merges a range into the sorted,
 * disjoint, non-adjacent list using a binary search, menos walks both sorted lists once in step,
 * and comun is built from two calls to menos. Counts are held at the largest qint64 through
 * 128-bit intermediates, texto formats the list, Repetidos finds the numbers that overlapping
 * inputs share, and LeerRango parses "N" or "N-M".
 */
#include "core/registro/Rangos.h"

#include <QStringList>
#include <algorithm>
#include <limits>

// The range maths works in 128 bits where a number's neighbour is asked for:
// a ledger somebody edited by hand may hold the ends of the 64-bit line.
namespace {
using Ancho = __int128;
constexpr qint64 kTope = std::numeric_limits<qint64>::max();

} // namespace

// The clamp is symmetric: a sum below -kTope comes back as -kTope, not as the qint64 minimum.
qint64 SumaLimitada(qint64 a, qint64 b) {
    const Ancho s = Ancho(a) + b;
    return s > kTope ? kTope : s < -kTope ? -kTope : qint64(s);
}

qint64 Rango::cantidad() const {
    if (vacio())
        return 0;
    // For lo = 5 and hi = 9 this gives 9 - 5 + 1 = 5. Across the whole 64-bit line the count
    // passes kTope, so kTope is returned.
    const Ancho n = Ancho(hi) - lo + 1;
    return n > kTope ? kTope : qint64(n);
}

ConjuntoRangos::ConjuntoRangos(std::initializer_list<Rango> rangos) {
    for (const Rango& r : rangos)
        agregar(r);
}

void ConjuntoRangos::agregar(Rango r) {
    if (r.vacio())
        return;
    // The first range that ends at or after r.lo - 1 may touch r.
    auto it = std::lower_bound(m_rangos.begin(), m_rangos.end(), r.lo,
                               [](const Rango& a, qint64 v) { return Ancho(a.hi) + 1 < v; });
    // Each following range that starts at or before r.hi + 1 overlaps or touches r and is absorbed
    // into it. Adding {4,6} to {1,3},{7,9} leaves a single {1,9}, since 3 + 1 = 4 and 6 + 1 = 7.
    auto fin = it;
    while (fin != m_rangos.end() && fin->lo <= Ancho(r.hi) + 1) {
        r.lo = std::min(r.lo, fin->lo);
        r.hi = std::max(r.hi, fin->hi);
        ++fin;
    }
    // erase returns the spot where the merged range keeps the list sorted.
    it = m_rangos.erase(it, fin);
    m_rangos.insert(it, r);
}

void ConjuntoRangos::agregar(const ConjuntoRangos& otro) {
    for (const Rango& r : otro.m_rangos)
        agregar(r);
}

ConjuntoRangos ConjuntoRangos::menos(const ConjuntoRangos& otro) const {
    ConjuntoRangos resto;
    size_t j = 0;
    const auto& b = otro.m_rangos;
    // Both lists are sorted, so j only ever moves forward. Each b[k] that overlaps r cuts it:
    // {1,10} minus {3,4},{8,12} gives {1,2},{5,7}.
    for (Rango r : m_rangos) {
        while (j < b.size() && b[j].hi < r.lo)
            ++j;
        for (size_t k = j; k < b.size() && b[k].lo <= r.hi && !r.vacio(); ++k) {
            if (b[k].lo > r.lo)
                resto.m_rangos.push_back({r.lo, b[k].lo - 1});
            if (b[k].hi >= r.hi)
                r = Rango{}; // nothing of r is left past b[k]
            else
                r.lo = b[k].hi + 1;
        }
        if (!r.vacio())
            resto.m_rangos.push_back(r);
    }
    return resto;
}

ConjuntoRangos ConjuntoRangos::comun(const ConjuntoRangos& otro) const {
    // A minus (A minus B) leaves exactly what A shares with B.
    return menos(menos(otro));
}

qint64 ConjuntoRangos::cantidad() const {
    qint64 n = 0;
    for (const Rango& r : m_rangos)
        n = SumaLimitada(n, r.cantidad());
    return n;
}

QString ConjuntoRangos::texto(int cifras) const {
    if (m_rangos.empty())
        return QStringLiteral("—");
    const auto num = [cifras](qint64 v) {
        return QStringLiteral("%1").arg(v, cifras, 10, QChar(u'0'));
    };
    QStringList partes;
    for (const Rango& r : m_rangos)
        partes << (r.lo == r.hi ? num(r.lo) : num(r.lo) + u'-' + num(r.hi));
    return partes.join(QStringLiteral(", "));
}

ConjuntoRangos Repetidos(std::vector<Rango> rangos) {
    std::sort(rangos.begin(), rangos.end(),
              [](const Rango& a, const Rango& b) { return a.lo < b.lo; });
    ConjuntoRangos dobles;
    // The ranges are sorted by lo, and alcance is the highest end seen so far. A range that starts
    // at or before alcance overlaps an earlier one, so {1,5},{3,8},{7,9} gives the doubles {3,5}
    // and {7,8}.
    qint64 alcance = 0;
    bool hay = false;
    for (const Rango& r : rangos) {
        if (r.vacio())
            continue;
        if (hay && r.lo <= alcance)
            dobles.agregar({r.lo, std::min(alcance, r.hi)});
        alcance = hay ? std::max(alcance, r.hi) : r.hi;
        hay = true;
    }
    return dobles;
}

std::optional<Rango> LeerRango(const QString& texto) {
    // Because the text is split on '-', a negative end cannot be written: "-5" has an empty first
    // part, which fails to parse.
    const QStringList partes = texto.trimmed().split(u'-');
    if (partes.size() > 2)
        return std::nullopt;
    bool ok1 = false, ok2 = false;
    const qint64 lo = partes[0].trimmed().toLongLong(&ok1);
    const qint64 hi = partes.size() == 2 ? partes[1].trimmed().toLongLong(&ok2) : lo;
    if (!ok1 || (partes.size() == 2 && !ok2) || hi < lo)
        return std::nullopt;
    return Rango{lo, hi};
}
