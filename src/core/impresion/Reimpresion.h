// A reprint of spoiled tickets by the numbers they show: the places of the
// run that carry them (every part printed now, and the covers of their books
// when asked), and the run cut to just those places. One rule for the batch
// tool's --numeros and the desktop's "Reimprimir números...".
#pragma once

#include "core/impresion/SecuenciaHojas.h"

#include <QList>
#include <QString>
#include <memory>
#include <utility>
#include <vector>

struct Reimpresion {
    QList<qint64> lugares; // places in the whole run, ascending, each once
    QList<qint64> fuera;   // numbers asked for that no sheet carries, as asked
};

// The sheets of run `s` that carry the numbers of `tramos` (each from-to,
// both ends in), with `tapas` the covers of their books. A number a box
// cannot be numbered with throws Falla, as the numbering does.
Reimpresion BuscarReimpresion(const SecuenciaHojas& s, const std::vector<Cuadro>& cuadros,
                              const QList<std::pair<qint64, qint64>>& tramos, bool tapas);

// Run `s` printing only `lugares` (non-empty, from BuscarReimpresion).
std::shared_ptr<const SecuenciaHojas> SecuenciaReimpresion(const SecuenciaHojas& s,
                                                           const QList<qint64>& lugares);

// "ninguna hoja de la tirada lleva 900, 901" (the first ten, then " ...").
QString TextoNumerosFuera(const QList<qint64>& fuera);

// What a reprint prints, as the operator finds the sheets in the pile: the
// sheet of the sets (from 1) and what it is, "3 hojas: 412 ORIGINAL, 412
// DUPLICADO, Tapa del talonario 7"; at most `maximo` named, then "...".
QString TextoHojasReimpresion(const SecuenciaHojas& s, const QList<qint64>& lugares,
                              int maximo = 12);
