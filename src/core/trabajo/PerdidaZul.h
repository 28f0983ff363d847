// What a ".zul" cannot hold of a job read from a ".zulx": the legacy file has
// no place for "extra" nor for a newer version's keys, writes its texts in a
// code page, rounds real numbers to seven digits, drops the free slots (the
// boxes after one are renumbered) and reads three old header values as the
// new defaults. Converting to ".zul" says each of these before losing it.
#pragma once

#include "core/trabajo/ArchivoZulx.h"

#include <QList>
#include <QLocale>
#include <QStringList>

// What of `estado` and `restos` the ".zul" written with `idioma` would not
// give back, one Spanish phrase each ("lo que el trabajo guarda en «extra»");
// empty when nothing is lost. `conPerdida` is what SerializarTrabajo said of
// the same job: the live boxes whose texts it could not write as they are.
QStringList PerdidasZul(const Estado& estado, const RestosZulx& restos,
                        const QList<int>& conPerdida, const QLocale& idioma);
// Of those, what the job holds that the ".zul" does not keep: the "extra"
// and newer keys of the ".zulx" it came from, and texts the ".zul" writes
// changed. Not what every ".zul" save has always done (numbers to seven
// digits, the old header values, renumbered boxes after a free slot): the
// desktop program asks before a save only for these.
QStringList PerdidasDeContenido(const Estado& estado, const RestosZulx& restos,
                                const QList<int>& conPerdida);
