// Barcodes read from a scan's crop with ZXing-cpp, one symbol of the kind
// asked for (its multi-symbol reading trips over linear symbols in 1.4).
#pragma once

#include "core/puertos/LectorCodigos.h"

class LectorCodigosZxing : public LectorCodigos {
public:
    std::optional<CodigoLeido> leer(const QImage& gris, Simbologia s) const override;
};
