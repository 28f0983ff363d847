// A barcode box drawn with Qt's painter (the editor, the preview), apart
// from the symbol's figure, which the print run draws through its printer.
#include "DibujoCodigo.h"

#include "core/impresora/GeometriaImpresora.h"
#include "core/trabajo/Colores.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

void DibujarCodigo(QPainter& p, const Cuadro& c, const FiguraCodigo& f, double escala) {
    p.save();
    p.scale(escala, escala);
    p.translate(CalcularTextoRotado(c.Rotacion, f.tamano.width(), f.tamano.height()).inicio);
    p.rotate(-c.Rotacion); // Qt turns clockwise; the box turns counter-clockwise
    const QColor tinta = ColorDeBgr(c.Color);
    for (const QRectF& r : f.barras)
        p.fillRect(r, tinta);
    if (!f.legible.isEmpty()) {
        // In twips, as the painter now counts: a pixel-sized font of twips.
        QFont letra = FuenteCuadro(c, c.FontSize);
        letra.setPixelSize(std::max(1, static_cast<int>(std::lround(c.FontSize * 20.0))));
        p.setFont(letra);
        p.setPen(tinta);
        const QFontMetricsF m(letra);
        p.drawText(f.lugarLegible + QPointF(0, m.ascent()), f.legible);
    }
    p.restore();
}
