// velquira-cli prueba-ajuste and calibrar: the printer's test page printed
// (or written to a PDF laid out for that printer's paper), and a scan of it
// measured, the correction stored only when asked.
#pragma once

#include <cstdio>

namespace cli {
struct Entorno;
struct Opciones;

// Exit codes: 0 printed or written; 1 no printer, or it failed.
int PruebaAjuste(const Opciones& o, Entorno& e, std::FILE* salida, std::FILE* errores);
// Exit codes: 0 measured (and stored with --guardar); 3 the targets were not
// found or the scan cannot be measured; 1 the scan or the printer is missing,
// or the correction could not be stored.
int Calibrar(const Opciones& o, Entorno& e, std::FILE* salida, std::FILE* errores);
} // namespace cli
