// A reprint of spoiled tickets by the numbers they show: the places of the
// run that carry them (every part printed now, and the covers of their books
// when asked), and the run cut to just those places, printing only the
// tickets asked for unless the whole sheets are; the list of numbers as the
// operator types it. One rule for the batch tool's --numeros and the
// desktop's "Reimprimir números...".
#pragma once

#include "core/orden/SecuenciaHojas.h"

#include <QList>
#include <QString>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// The lowest and highest numbers the run's tickets carry (each box its own
// series: over every number box); nothing when it carries none.
std::optional<std::pair<qint64, qint64>> NumerosDeTirada(const SecuenciaHojas& s,
                                                         const std::vector<Cuadro>& cuadros);
// The places in the run (from 0, ascending) of the sheets that carry the
// numbers `desde` to `hasta` as the tickets show them, in every part printed
// now, and with `tapas` the covers of their books: what a reprint of spoiled
// tickets prints. The numbers no sheet carries go to `fuera` (past the
// run's numbers only the first kMaxFuera of them: a range may be huge).
constexpr qint64 kMaxFuera = 1000;
QList<qint64> HojasConNumeros(const SecuenciaHojas& s, const std::vector<Cuadro>& cuadros,
                              qint64 desde, qint64 hasta, bool tapas,
                              QList<qint64>* fuera = nullptr);
// "1234-1240", "7", "10-12,15": the numbers a reprint names; nothing when
// the text is no such list (at most `maximo` numbers).
std::optional<QList<std::pair<qint64, qint64>>> LeerNumeros(const QString& texto,
                                                            qint64 maximo = 100000);

struct Reimpresion {
    // Why the list cannot be reprinted (numbers the run does not hold):
    // nothing was looked for. Empty otherwise.
    QString error;
    QList<qint64> lugares; // places in the whole run, ascending, each once
    QList<qint64> fuera;   // numbers asked for that no sheet carries, as asked
    QList<qint64> numeros; // the numbers asked for that a sheet carries, ascending
};

// The sheets of run `s` that carry the numbers of `tramos` (each from-to,
// both ends in), with `tapas` the covers of their books. A list naming a
// number past the run's numbers is refused (`error`) before anything is
// looked for. A number a box cannot be numbered with throws Falla, as the
// numbering does.
Reimpresion BuscarReimpresion(const SecuenciaHojas& s, const std::vector<Cuadro>& cuadros,
                              const QList<std::pair<qint64, qint64>>& tramos, bool tapas);

// Run `s` printing only `r.lugares` (non-empty): of their sheets only the
// tickets of `r.numeros` (the others stay blank), or with `hojasEnteras`
// the whole sheets.
std::shared_ptr<const SecuenciaHojas>
SecuenciaReimpresion(const SecuenciaHojas& s, const Reimpresion& r, bool hojasEnteras = false);

// "ninguna hoja de la tirada lleva 900, 901" (the first ten, then " ...").
QString TextoNumerosFuera(const QList<qint64>& fuera);

// What a reprint prints, as the operator finds the sheets in the pile: the
// sheet of the sets (from 1) and what it is, "3 hojas: 412 ORIGINAL, 412
// DUPLICADO, Tapa del talonario 7"; at most `maximo` named, then "...".
QString TextoHojasReimpresion(const SecuenciaHojas& s, const QList<qint64>& lugares,
                              int maximo = 12);

// Printing the whole sheets of `r` prints other numbers again beside the
// spoiled ones: "Al imprimir las hojas enteras salen de nuevo 413, 414 y
// la tapa del talonario 8: descártelos." Empty when none does.
QString TextoCompaneros(const SecuenciaHojas& s, const std::vector<Cuadro>& cuadros,
                        const Reimpresion& r, int maximo = 20);
