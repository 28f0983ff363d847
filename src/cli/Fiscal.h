// velquira-cli fiscal: a job of fiscal forms made from a preset and a
// request file, checked by the guards before anything is written.
//   velquira-cli fiscal --lista
//   velquira-cli fiscal PRESET PEDIDO.json SALIDA.zulx
#pragma once

#include "cli/ComandosCli.h"

namespace cli {
// `args` without the word "fiscal".
int Fiscal(const QStringList& args, Entorno& entorno, std::FILE* salida, std::FILE* errores);
QString UsoFiscal();
} // namespace cli
