// Writing a job back, shared by continuar and convertir: the bytes in the
// format its new name asks for (".zulx" or ".zul"), the losses a ".zul" would
// bring said before anything is written, and the file replaced atomically
// unless another copy of the program has it open.
#pragma once

#include "core/trabajo/ArchivoZulx.h"

#include <QByteArray>
#include <QLocale>
#include <QString>
#include <cstdio>

class PoliticaFallas;

namespace cli {
// A job as read, to be written again.
struct TrabajoAEscribir {
    Estado estado;
    RestosZulx restos;   // of a ".zulx": what the model does not hold
    bool deZulx = false; // read from a ".zulx"
};

// The bytes of `t` for the file `destino`, in the format of its name. Said on
// `errores` when it cannot be written (exit code 1), or when a ".zul" would
// lose what a ".zulx" held (exit code 4; with `perder` said and written).
// Exito (0) when `datos` holds the file.
int Serializar(const TrabajoAEscribir& t, const QString& destino, bool perder,
               const QLocale& idioma, QByteArray& datos, std::FILE* errores);

// Writes `datos` to `destino` atomically, under the job's lock; false, said
// on `errores`, when it was not written (the old file stays as it was).
bool GuardarTrabajo(const QString& destino, const QByteArray& datos, PoliticaFallas& politica,
                    std::FILE* errores);

// velquira-cli convertir: `t` written to `destino` in the format its name
// asks for. Returns the exit code.
int ConvertirTrabajo(const TrabajoAEscribir& t, const QString& destino, bool perder,
                     const QLocale& idioma, PoliticaFallas& politica, std::FILE* errores);
} // namespace cli
