// velquira-cli ligar: a ".zulx" job bound to a series of the shop's number
// ledger (or freed of it), written back in place.
#pragma once

#include "cli/Convertir.h"

namespace cli {
struct Entorno;
// `t` (read from `ruta`) bound to ledger series `serie`, or to none when it
// is empty, and written back. Returns the exit code.
int LigarTrabajo(TrabajoAEscribir t, const QString& ruta, const QString& serie, Entorno& e,
                 PoliticaFallas& politica, std::FILE* salida, std::FILE* errores);
} // namespace cli
