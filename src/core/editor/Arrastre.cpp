/*
 * Geometry for moving boxes on a sheet, in twips. It clamps a point inside the sheet and finds a
 * selected group's bounding box. It also gives the limits within which the pointer may drag that
 * group without pushing it off the sheet, the step an arrow key nudges by, and the help text
 * explaining that step at the current zoom. CajaGrupo's box feeds LimitesArrastreGrupo, whose
 * limits PunteroDentro then clamps the pointer to.
 */
#include "Arrastre.h"

#include "core/editor/Vista.h"
#include "core/trabajo/Unidades.h"
#include "core/trabajo/Valores.h"

#include <QtGui/qtguiglobal.h>
#include <algorithm>

namespace {
constexpr double kMilimetro = kTwipsPorCm / 10.0; // by Ctrl+arrow: 1 mm of the screen at 100 %
constexpr double kPaso = 2;                       // by a plain arrow
} // namespace

// std::max(0.0, …) keeps the upper bound non-negative when borde exceeds the sheet, as std::clamp
// needs its low bound not above its high one.
QPointF DentroDeHoja(QPointF p, QSizeF hoja, double borde) {
    return {std::clamp(p.x(), 0.0, std::max(0.0, hoja.width() - borde)),
            std::clamp(p.y(), 0.0, std::max(0.0, hoja.height() - borde))};
}

QRectF CajaGrupo(const QList<QRectF>& cuadros, QSizeF hoja) {
    double top = hoja.height(), left = hoja.width(), bottom = 0, right = 0;
    for (const QRectF& r : cuadros) {
        top = std::min(top, r.top());
        left = std::min(left, r.left());
        bottom = std::max(bottom, RedondearPar(r.bottom()));
        right = std::max(right, r.right());
    }
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

LimitesGrupo LimitesArrastreGrupo(QPointF fuente, QPointF desvio, const QRectF& caja, QSizeF hoja) {
    LimitesGrupo l;
    // The limits are the pointer's offset from the group's edges. With the pointer at x 1000, no
    // offset and the group's left at 800, izquierda is 200, so the group's left edge can reach 0;
    // derecha is where its right edge meets the sheet's width.
    l.izquierda = RedondearPar(fuente.x() + desvio.x() - caja.left());
    l.arriba = RedondearPar(fuente.y() + desvio.y() - caja.top());
    l.derecha = RedondearPar(hoja.width() - caja.width() + l.izquierda);
    l.abajo = RedondearPar(hoja.height() + l.arriba - caja.height());
    return l;
}

QPointF PunteroDentro(QPointF p, const LimitesGrupo& l) {
    return {std::min(std::max(p.x(), l.izquierda), l.derecha),
            std::min(std::max(p.y(), l.arriba), l.abajo)};
}

QPointF Empujon(int tecla, bool mayusculas, bool ctrl) {
    // Ctrl with Shift moves by the plain step, not the millimetre.
    const double paso = ctrl && !mayusculas ? kMilimetro : kPaso;
    switch (tecla) {
    case Qt::Key_Left:
        return {-paso, 0};
    case Qt::Key_Right:
        return {paso, 0};
    case Qt::Key_Up:
        return {0, -paso};
    case Qt::Key_Down:
        return {0, paso};
    default:
        return {};
    }
}

QString TextoFlechas(std::optional<float> zoom, const QLocale& idioma) {
    QString texto =
        QStringLiteral(
            "Las flechas del teclado mueven el cuadro %1 twips de pantalla; con Ctrl, un "
            "milímetro de pantalla. En la hoja eso depende del zoom: al 100 % es un milímetro "
            "con Ctrl.")
            .arg(kPaso);
    // Without a zoom, or with a zoom of zero or less, only the general sentence is given.
    if (zoom && *zoom > 0) {
        // Screen twips over the zoom are the sheet's twips; kMilimetro of them a millimetre.
        texto += QStringLiteral(" Al zoom actual (%1 %), cada pulsación mueve %2 mm de la hoja, "
                                "y %3 mm con Ctrl.")
                     .arg(FormatoGeneral(static_cast<double>(*zoom) * 100, idioma),
                          idioma.toString(Vista(*zoom).enModelo(kPaso) / kMilimetro, 'f', 2),
                          idioma.toString(Vista(*zoom).enModelo(kMilimetro) / kMilimetro, 'f', 2));
    }
    return texto;
}
