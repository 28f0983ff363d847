// The printer's fonts as QFont, and the box's text drawn with Qt's painter
// (the editor, the preview): apart from the geometry, so that a program
// that only measures and numbers links none of Qt's drawing.
#include "GeometriaImpresora.h"

#include "core/puertos/Impresora.h"
#include "core/trabajo/Colores.h"
#include "core/trabajo/Valores.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

QFont FuenteCuadro(const Cuadro& c, double puntos) {
    FuenteImpresion f = FuenteDeCuadro(c);
    f.puntos = puntos;
    return QFontDe(f);
}

QFont QFontDe(const FuenteImpresion& a) {
    QFont f(a.nombre);
    f.setPointSizeF(a.puntos > 0 ? a.puntos : 10);
    f.setBold(a.negrita);
    f.setItalic(a.cursiva);
    f.setUnderline(a.subrayado);
    f.setStrikeOut(a.tachado);
    return f;
}

FuenteImpresion FuenteDe(const QFont& f) {
    return {f.family(), f.pointSizeF(), f.bold(), f.italic(), f.underline(), f.strikeOut()};
}

void PintarTexto(QPainter& p, const QString& texto, QPointF esquina, int grados, double ascenso) {
    if (grados == 0) {
        p.drawText(esquina + QPointF(0, ascenso), texto);
        return;
    }
    p.save();
    p.translate(esquina);
    p.rotate(-grados); // Qt turns clockwise; the box turns counter-clockwise
    p.drawText(QPointF(0, ascenso), texto);
    p.restore();
}

QSizeF DibujarTextoRotado(QPainter& p, const Cuadro& c, const QString& texto, double zoom,
                          double ancho, double alto, double unidadesPorTwip) {
    const double escala = zoom * unidadesPorTwip;
    QFont f = FuenteCuadro(c, c.FontSize);
    // The painter's device may not be the screen the sizes were measured on:
    // size the font in the painter's units.
    f.setPixelSize(std::max(1, static_cast<int>(RedondearPar(c.FontSize * 20.0 * escala))));
    p.setFont(f);
    p.setPen(ColorDeBgr(c.Color));
    const TextoRotado t = CalcularTextoRotado(c.Rotacion, ancho * escala, alto * escala);
    const QFontMetricsF m(f, p.device());
    PintarTexto(p, texto, t.inicio, c.Rotacion, m.ascent());
    return t.tamano;
}
