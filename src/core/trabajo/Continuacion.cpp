/*
 * Works out how far each live number box's series must move so that a job's next run starts past
 * everything this run printed. A first pass learns whether any box counts up or down. A second
 * builds one row per number box with its first and last printed number, and keeps the highest and
 * lowest of each direction. A third folds steps and offsets into g, and a last gives each row its
 * next numbers. Any failure puts a Spanish reason in error and returns at once, keeping the rows
 * made so far; Continuar then shifts one box by its row's direction.
 */
#include "Continuacion.h"

#include "core/fallas/Falla.h"
#include "core/trabajo/Numeracion.h"
#include "core/trabajo/Valores.h"

#include <algorithm>
#include <limits>
#include <numeric>

namespace {
// What box c prints on sheet k, as the run computes it.
qint64 NumeroHoja(const Cuadro& c, qint64 k) {
    // Descending series walk down by Salto; a box with Inicio equal to Fin takes the upward step.
    // Example: a box 10 down to 1, step 3, gives 10 - 3k before rounding: 10, 7, 4, 1.
    const qint64 paso = c.Inicio <= c.Fin ? c.Salto : -static_cast<qint64>(c.Salto);
    return static_cast<qint64>(RedondearPar(c.Inicio + static_cast<double>(paso * k)));
}
} // namespace

Continuacion CalcularContinuacion(const std::vector<Cuadro>& cuadros, const QLocale& idioma) {
    Continuacion k;
    // Known before the second pass so that a one-number box can follow a job whose other boxes all
    // count down.
    bool sube = false, baja = false;
    for (const Cuadro& c : cuadros) {
        if (!c.EnUso || c.Tipo != TipoCuadro::Numero)
            continue;
        sube = sube || c.Inicio < c.Fin;
        baja = baja || c.Inicio > c.Fin;
    }
    constexpr qint64 kMin = std::numeric_limits<qint64>::min();
    constexpr qint64 kMax = std::numeric_limits<qint64>::max();
    qint64 altoSube = kMin, bajoSube = kMax, altoBaja = kMin, bajoBaja = kMax;
    for (int i = 0; i < static_cast<int>(cuadros.size()); ++i) {
        const Cuadro& c = cuadros[i];
        if (!c.EnUso || c.Tipo != TipoCuadro::Numero)
            continue;
        // A zero or negative step cannot be continued; CopiasCuadro is reached only with a
        // positive one.
        if (c.Salto <= 0) {
            k.error = QStringLiteral("No se puede continuar la numeración: el cuadro Nº %1 tiene "
                                     "salto %2.")
                          .arg(i + 1)
                          .arg(c.Salto);
            return k;
        }
        qint64 copias = 0;
        try {
            copias = CopiasCuadro(c);
        } catch (const Falla& f) {
            k.error = QStringLiteral("No se puede continuar la numeración: %1").arg(f.descripcion);
            return k;
        }
        FilaContinuacion f;
        f.cuadro = i;
        f.descendente = c.Inicio > c.Fin || (c.Inicio == c.Fin && baja && !sube);
        f.primero = NumeroHoja(c, 0);
        f.ultimo = NumeroHoja(c, copias - 1);
        // A one-number box going down: its one number is its highest and lowest.
        const qint64 alto = std::max(f.primero, f.ultimo), bajo = std::min(f.primero, f.ultimo);
        if (f.descendente) {
            altoBaja = std::max(altoBaja, alto);
            bajoBaja = std::min(bajoBaja, bajo);
        } else {
            altoSube = std::max(altoSube, alto);
            bajoSube = std::min(bajoSube, bajo);
        }
        k.filas.push_back(f);
    }
    if (k.filas.empty()) {
        k.error = QStringLiteral("El trabajo no tiene cuadros que numerar.");
        return k;
    }
    // The numbers the run printed step by g, the greatest common divisor of
    // the boxes' steps and of their distances from the lowest first number:
    // 1 for a group that shares one series (1, 2, 3, ...), 2 for a single
    // series of step 2 (1, 3, ... 19, continued at 21).
    qint64 pasoSube = 0, pasoBaja = 0;
    // extremo is the side every series of that direction starts from: the lowest for ascending
    // boxes, the highest for descending ones. Each first number's distance from it joins the gcd,
    // so boxes interleaving one series bring g down to 1. Example: boxes 1..9 and 2..10, both step
    // 2: g is gcd(2, 0) = 2, then gcd(2, 2) = 2, then gcd(2, 1) = 1, so D = 10 - 1 + 1 = 10 and
    // the next run prints 11.. and 12..
    for (const FilaContinuacion& f : k.filas) {
        qint64& g = f.descendente ? pasoBaja : pasoSube;
        const qint64 extremo = f.descendente ? altoBaja : bajoSube;
        // A one-sheet box's step never shows on paper, so it stays out of g.
        if (f.primero != f.ultimo)
            g = std::gcd(g, qint64(cuadros[f.cuadro].Salto));
        g = std::gcd(g, f.primero - extremo);
    }
    // kMin still in place means no box of that direction, and its D stays 0. A g of 0 (only
    // one-number boxes, all on the extreme) counts as 1: a single box 5..5 moves by 5 - 5 + 1 = 1
    // and next prints 6.
    if (altoSube != kMin)
        k.subida = altoSube - bajoSube + std::max<qint64>(pasoSube, 1);
    if (altoBaja != kMin)
        k.bajada = altoBaja - bajoBaja + std::max<qint64>(pasoBaja, 1);
    for (FilaContinuacion& f : k.filas) {
        const qint64 d = f.descendente ? -k.bajada : k.subida;
        f.siguientePrimero = f.primero + d;
        f.siguienteUltimo = f.ultimo + d;
        for (qint64 v : {f.siguientePrimero, f.siguienteUltimo}) {
            // Both next numbers are checked, since either end of a series may be the larger; the
            // limit applies the same way to negative numbers.
            if (v > kMaxNumeroContinuado || v < -kMaxNumeroContinuado) {
                k.error =
                    QStringLiteral("No se puede continuar la numeración: el cuadro Nº %1 "
                                   "llegaría al %2, y los números no pasan de %3.")
                        .arg(f.cuadro + 1)
                        .arg(FormatoMiles(v, idioma),
                             FormatoMiles(v > 0 ? kMaxNumeroContinuado : -kMaxNumeroContinuado,
                                          idioma));
                return k;
            }
        }
    }
    return k;
}

// c is the box of slot f.cuadro. Both ends move by the same amount, so the step and the direction
// stay as they were.
void Continuar(Cuadro& c, const FilaContinuacion& f, const Continuacion& k) {
    const double d = static_cast<double>(f.descendente ? -k.bajada : k.subida);
    c.Inicio += d;
    c.Fin += d;
}
