// Reading a barcode from a crop of a scanned page (grayscale, dark on light).
#pragma once

#include "core/puertos/CodificadorBarras.h"

#include <QImage>
#include <QPolygonF>
#include <QString>
#include <optional>

struct CodigoLeido {
    QString texto;   // what the symbol holds
    QPolygonF lugar; // its corners in the crop's pixels
};

class LectorCodigos {
public:
    virtual ~LectorCodigos() = default;
    // The one symbol of kind `s` in `gris` (Format_Grayscale8); nothing when
    // none decodes.
    virtual std::optional<CodigoLeido> leer(const QImage& gris, Simbologia s) const = 0;
};
