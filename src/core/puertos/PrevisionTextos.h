// A printer object that can be told, before a run draws, every font the run
// prints in and every character its texts may hold, so that it settles at
// once how it will draw them (a PDF writer that would otherwise have to keep
// the whole run in case it must hand the document to another engine).
// Printers that gain nothing from it simply do not offer it.
#pragma once

#include "core/puertos/Impresora.h"

#include <QString>
#include <vector>

struct TextosPrevistos {
    FuenteImpresion fuente;
    QString caracteres; // each at least once; order and repeats do not matter
};

class PrevisionTextos {
public:
    virtual ~PrevisionTextos() = default;
    // What the next documents print, until told again. Failures are thrown
    // as Falla, as the drawing would have thrown them.
    virtual void preverTextos(const std::vector<TextosPrevistos>& textos) = 0;
};
