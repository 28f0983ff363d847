// Reading one printed line of a number from a crop of a scanned page: the
// digits, "-", K and X only (a check character), dark on light.
#pragma once

#include <QImage>
#include <QString>

class LectorDigitos {
public:
    virtual ~LectorDigitos() = default;
    // What the line of `gris` (Format_Grayscale8) reads; empty when nothing
    // could be read, or the engine is missing (then `disponible` is false).
    virtual QString leer(const QImage& gris) = 0;
    virtual bool disponible() const = 0;
};
