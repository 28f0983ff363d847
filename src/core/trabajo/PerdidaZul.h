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
