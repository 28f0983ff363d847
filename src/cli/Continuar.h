// velquira-cli continuar: a job's numbering moved on to its next run, as
// "Continuar numeración" does in the desktop program, and the job written
// atomically (to another file with --salida).
#pragma once

#include "cli/Convertir.h"

#include <QString>
#include <cstdio>

class PoliticaFallas;

namespace cli {
// Writes the job `trabajo`, moved on, to `destino`, in the format its name
// asks for (a ".zulx" keeps what the model does not hold; `perder` lets a
// ".zul" drop what it cannot hold). On `salida` one line a box: its number,
// then TAB-separated the first and last of this run and of the next as the
// box prints them (numbers, or a legend's texts).
// Returns the exit code.
int ContinuarTrabajo(const TrabajoAEscribir& trabajo, const QString& destino, bool perder,
                     const QLocale& idioma, PoliticaFallas& politica, std::FILE* salida,
                     std::FILE* errores);
} // namespace cli
