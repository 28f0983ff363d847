#include "FuentesPdfQt.h"

#include "ImpresoraPdfPropia.h"
#include "core/impresora/GeometriaImpresora.h"

#include <QFontMetricsF>
#include <QPdfWriter>
#include <QRawFont>

namespace {
// A face Qt's engine holds: QRawFont keeps the engine, and its tables, alive.
class CaraQt : public FuenteCara {
public:
    explicit CaraQt(QRawFont raw) : m_raw(std::move(raw)) {}
    QByteArray tabla(const char* etiqueta) const override { return m_raw.fontTable(etiqueta); }
    QString familia() const override { return m_raw.familyName(); }
    QString estilo() const override { return m_raw.styleName(); }
    double pixeles() const override { return m_raw.isValid() ? m_raw.pixelSize() : 0; }
    bool negrita() const override { return m_raw.weight() >= QFont::Bold; }
    bool cursiva() const override { return m_raw.style() != QFont::StyleNormal; }

private:
    QRawFont m_raw;
};
} // namespace

FuentesPdfQt::FuentesPdfQt(int resolucion) : m_plantilla(std::make_unique<QPdfWriter>(QString())) {
    // Fonts are measured at the destination's resolution, as Qt's painter
    // measures them on its device.
    m_plantilla->setResolution(resolucion);
}

FuentesPdfQt::~FuentesPdfQt() = default;

QFont FuentesPdfQt::Fuente(const FuenteImpresion& f) {
    QFont q = QFontDe(f);
    q.setHintingPreference(QFont::PreferNoHinting);
    return q;
}

MedidasFuente FuentesPdfQt::medidas(const FuenteImpresion& f) {
    const QFontMetricsF m(Fuente(f), m_plantilla.get());
    MedidasFuente r;
    r.ascenso = m.ascent();
    r.alto = m.height();
    r.descenso = m.descent();
    r.grosor = m.lineWidth();
    r.subrayado = m.underlinePos();
    return r;
}

std::shared_ptr<const FuenteCara> CaraDeQt(const QRawFont& raw) {
    return std::make_shared<CaraQt>(raw);
}

std::shared_ptr<const FuenteCara> FuentesPdfQt::cara(const FuenteImpresion& f) {
    return CaraDeQt(QRawFont::fromFont(QFont(Fuente(f), m_plantilla.get())));
}

std::optional<double> FuentesPdfQt::anchoMotor(const FuenteImpresion& f, const QString& texto) {
    return QFontMetricsF(Fuente(f), m_plantilla.get()).horizontalAdvance(texto);
}

ImpresoraPdfPropia::ImpresoraPdfPropia(std::unique_ptr<DestinoPdfPropio> destino)
    : ImpresoraPdfPropia(std::move(destino), nullptr) {
    m_motor = std::make_unique<FuentesPdfQt>(m_resolucion);
}
