// Where a PDF of a run (or of a test page) may be written: the checks the
// desktop program, the batch tool and the PDF writers share.
#pragma once

#include <QString>
#include <optional>

// Why a PDF cannot be written at `ruta` (no folder, a folder, write-protected),
// or at the job's own file `trabajo`; nothing when it can.
std::optional<QString> ErrorDestinoPdf(const QString& ruta, const QString& trabajo = {});

// A document that could not be written whole to `destino` ("el archivo x.pdf").
QString TextoEscrituraFallida(const QString& destino);

// Whether `a` and `b` are one existing file (also through links).
bool MismoArchivo(const QString& a, const QString& b);
// "El PDF no puede escribirse sobre el propio trabajo (...)".
QString TextoSobreElTrabajo(const QString& trabajo);
