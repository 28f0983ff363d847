/*
 * Splits one group series among several boxes and reads such a split back. SerieDeCuadro turns a
 * group series, a box count and an order into each box's own start, end and step, built on the
 * counts from NumerosSerie and LargoPila. CuadroSinNumero probes SerieDeCuadro box by box, and
 * SerieProgramada tries candidate group series until one reproduces every box exactly.
 */
#include "OrdenGrupo.h"

#include <algorithm>
#include <cmath>

QStringList TextosOrdenGrupo() {
    return {QStringLiteral("Consecutivos en cada hoja"), QStringLiteral("Para cortar y apilar"),
            QStringLiteral("El mismo número en todos")};
}

// A step below 1 counts as 1, so the division never meets 0. Example: 1 to 10 step 3 gives floor(9
// / 3) + 1 = 4 numbers.
qint64 NumerosSerie(const SerieGrupo& s) {
    const qint64 salto = std::max<qint64>(s.salto, 1);
    return static_cast<qint64>(std::floor(std::fabs(s.fin - s.inicio) / salto)) + 1;
}

namespace {
// The count divided by the boxes, rounded up; a box count below 1 counts as 1. Example: 10 numbers
// over 4 boxes gives (10 + 3) / 4 = 3.
qint64 LargoPila(const SerieGrupo& s, qint64 cuadros) {
    const qint64 n = std::max<qint64>(cuadros, 1);
    return (NumerosSerie(s) + n - 1) / n;
}
} // namespace

qint64 HojasGrupo(const SerieGrupo& s, qint64 cuadros, OrdenGrupo orden) {
    return orden == OrdenGrupo::MismoNumero ? NumerosSerie(s) : LargoPila(s, cuadros);
}

SerieCuadro SerieDeCuadro(const SerieGrupo& s, qint64 cuadros, OrdenGrupo orden, qint64 k) {
    const double signo = s.descendente() ? -1 : 1;
    const qint64 salto = std::max<qint64>(s.salto, 1);
    switch (orden) {
    case OrdenGrupo::Consecutivos:
        return {s.inicio + signo * static_cast<double>(k * salto), s.fin, cuadros * salto};
    // Example: 1 to 10 step 1 over 4 boxes gives R = 3, so the boxes get 1–3, 4–6, 7–9 and 10–10,
    // the last end clamped from 12 to fin.
    case OrdenGrupo::CortarYApilar: {
        const qint64 r = LargoPila(s, cuadros);
        const double inicio = s.inicio + signo * static_cast<double>(k * r * salto);
        const double ultimo = s.inicio + signo * static_cast<double>(((k + 1) * r - 1) * salto);
        return {inicio, s.descendente() ? std::max(ultimo, s.fin) : std::min(ultimo, s.fin), salto};
    }
    case OrdenGrupo::MismoNumero:
        break;
    }
    return {s.inicio, s.fin, salto};
}

qint64 CuadroSinNumero(const SerieGrupo& s, qint64 cuadros, OrdenGrupo orden) {
    // The last box starts furthest along: if any box is left without a
    // number, it is the first past the series' end.
    for (qint64 k = 0; k < cuadros; ++k) {
        // Example: 1 to 5 over 4 boxes, cut and stack: R = 2, box 3 would start at 7, past 5, so 3
        // is returned.
        const double inicio = SerieDeCuadro(s, cuadros, orden, k).inicio;
        if (s.descendente() ? inicio < s.fin : inicio > s.fin)
            return k;
    }
    return -1;
}

std::optional<SerieYOrden> SerieProgramada(const QList<SerieCuadro>& cuadros) {
    const qint64 n = cuadros.size();
    if (n < 2)
        return std::nullopt;
    const SerieCuadro& primero = cuadros.first();
    const auto da = [&](const SerieGrupo& s, OrdenGrupo orden) {
        if (s.salto < 1)
            return false;
        for (qint64 k = 0; k < n; ++k)
            if (!(SerieDeCuadro(s, n, orden, k) == cuadros[k]))
                return false;
        return true;
    };
    // Consecutive: every box steps by n times the series' step.
    if (primero.salto % n == 0) {
        // The group's fin is the first box's, since consecutive boxes all keep the series' fin.
        const SerieGrupo s{primero.inicio, primero.fin, primero.salto / n};
        if (da(s, OrdenGrupo::Consecutivos))
            return SerieYOrden{s, OrdenGrupo::Consecutivos};
    }
    // Cut and stack: the last pile ends where the series does.
    if (const SerieGrupo s{primero.inicio, cuadros.last().fin, primero.salto};
        da(s, OrdenGrupo::CortarYApilar))
        return SerieYOrden{s, OrdenGrupo::CortarYApilar};
    // Boxes of one number each are new boxes, not the same number programmed.
    if (const SerieGrupo s{primero.inicio, primero.fin, primero.salto};
        NumerosSerie(s) > 1 && da(s, OrdenGrupo::MismoNumero))
        return SerieYOrden{s, OrdenGrupo::MismoNumero};
    return std::nullopt;
}

QList<int> OrdenDeLectura(QList<std::pair<int, QRectF>> cuadros) {
    std::sort(cuadros.begin(), cuadros.end(), [](const auto& a, const auto& b) {
        return std::pair(a.second.top(), a.first) < std::pair(b.second.top(), b.first);
    });
    QList<int> orden;
    orden.reserve(cuadros.size());
    for (auto fila = cuadros.begin(); fila != cuadros.end();) {
        // Example: a row whose first box has top 0 and height 100 takes boxes with top up to 50; a
        // box at top 60 starts the next row.
        const double limite = fila->second.top() + fila->second.height() / 2;
        auto fin = std::find_if(fila, cuadros.end(),
                                [&](const auto& c) { return c.second.top() > limite; });
        std::sort(fila, fin, [](const auto& a, const auto& b) {
            return std::pair(a.second.left(), a.first) < std::pair(b.second.left(), b.first);
        });
        for (auto it = fila; it != fin; ++it)
            orden.append(it->first);
        fila = fin;
    }
    return orden;
}
