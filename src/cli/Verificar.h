// velquira-cli verificar: scans of a printed run checked against what the
// run printed, sheet by sheet and box by box, and the account printed.
#pragma once

#include <QtGlobal>
#include <cstdio>
#include <memory>

struct LecturaTrabajo;
struct SecuenciaHojas;

namespace cli {
struct Entorno;
struct Opciones;

// Exit codes: 0 every sheet checked was found once, in order, and read as
// printed; 1 a fault was found (a sheet missing, doubled, out of order, a
// page unreadable or of another run, a box not read as printed), or the
// check could not be made.
// With --pdf, the account and each problem's crop beside it go into a PDF.
int Verificar(const Opciones& o, const LecturaTrabajo& l,
              const std::shared_ptr<const SecuenciaHojas>& secuencia, qint32 hojas, Entorno& e,
              std::FILE* salida, std::FILE* errores);
} // namespace cli
