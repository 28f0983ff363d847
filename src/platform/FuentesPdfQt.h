// The program's writer's fonts as Qt's engine matches and measures them on
// a PDF device at the writer's resolution (a QPdfWriter never drawn on).
// What it answers at an export's resolution is kept (AlmacenFuentesPdf) for
// an export that starts without Qt Gui, which reads nothing else: written
// when the object goes, if anything new was asked.
#pragma once

#include "AlmacenFuentesPdf.h"
#include "FuentesPdf.h"

#include <QFont>
#include <QHash>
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

    int m_resolucion;
    bool m_guardar; // at an export's resolution
    std::unique_ptr<QPdfWriter> m_plantilla;
    QHash<QString, FuenteGuardada> m_nuevas;
};
