// velquira-cli registro: the shop's number ledger from the command line
// (customers, authorisations, series, advance blocks, voids, deliveries,
// the reconciliation, the seal check, the run log's import). Lists print
// tab-separated columns, or JSON with --json.
#pragma once

#include <QStringList>
#include <cstdio>
#include <memory>

class Libro;

namespace cli {
struct Entorno;
// The ledger the tool uses (VELQUIRA_REGISTRO, the setting, the file in the
// data folder); nothing, and why, when it cannot be opened.
std::unique_ptr<Libro> AbrirLibro(Entorno& e, QString& error);
// Runs `argumentos` (after "registro"); returns the exit code: 0 done,
// 1 refused or failed, 2 wrong use, 3 the ledger could not be opened.
int Registro(const QStringList& argumentos, Entorno& entorno, std::FILE* salida,
             std::FILE* errores);
QString TextoUsoRegistro();
} // namespace cli
