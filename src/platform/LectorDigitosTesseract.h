// Printed numbers read from a scan's crop with Tesseract: one engine kept
// open for a whole batch (loading its model costs most of a second), one
// line a crop (page segmentation 7), digits, "-", K and X only.
#pragma once

#include "core/puertos/LectorDigitos.h"

#include <memory>

namespace tesseract {
class TessBaseAPI;
}

class LectorDigitosTesseract : public LectorDigitos {
public:
    LectorDigitosTesseract();
    ~LectorDigitosTesseract() override;
    QString leer(const QImage& gris) override;
    bool disponible() const override { return m_motor != nullptr; }

private:
    std::unique_ptr<tesseract::TessBaseAPI> m_motor;
};
