// Whether a font has a character, by Qt's font database (the face a QFont
// of the family and style is matched to, or the ones Qt falls back to).
#pragma once

#include "core/puertos/Glifos.h"

#include <QFontMetricsF>
#include <unordered_map>

class GlifosQt : public Glifos {
public:
    bool tiene(const QString& familia, bool negrita, bool cursiva, char32_t u) const override;

private:
    // One font's metrics per family and style: a job's boxes share a few.
    mutable std::unordered_map<QString, QFontMetricsF> m_letras;
};
