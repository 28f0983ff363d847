// The program's writer's fonts as Qt's engine matches and measures them on
// a PDF device at the writer's resolution (a QPdfWriter never drawn on).
#pragma once

#include "FuentesPdf.h"

#include <QFont>
#include <memory>

class QPdfWriter;
class QRawFont;

// A face Qt's engine holds, as the writer reads it.
std::shared_ptr<const FuenteCara> CaraDeQt(const QRawFont& raw);

class FuentesPdfQt : public FuentesPdf {
public:
    explicit FuentesPdfQt(int resolucion);
    ~FuentesPdfQt() override;

    MedidasFuente medidas(const FuenteImpresion& f) override;
    std::shared_ptr<const FuenteCara> cara(const FuenteImpresion& f) override;
    std::optional<double> anchoMotor(const FuenteImpresion& f, const QString& texto) override;

private:
    // As ImpresoraPintor builds the device's font, unhinted.
    static QFont Fuente(const FuenteImpresion& f);

    std::unique_ptr<QPdfWriter> m_plantilla;
};
