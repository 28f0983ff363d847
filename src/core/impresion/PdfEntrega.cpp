// The delivery sheet written as a PDF of its own with Qt's painter: apart
// from its lines, which the batch tool's info says without loading Qt's
// drawing.
#include "HojaEntrega.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include <algorithm>

// Returns an empty string on success, otherwise the message to show; QSaveFile writes elsewhere
// first, so the file at `ruta` only changes on commit.
QString EscribirPdfEntrega(const QStringList& texto, const QString& ruta) {
    QSaveFile archivo(ruta);
    if (!archivo.open(QIODevice::WriteOnly))
        return QStringLiteral("No se puede escribir %1 (%2).").arg(ruta, archivo.errorString());
    {
        QPdfWriter pdf(&archivo);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setResolution(300);
        pdf.setTitle(texto.value(0));
        QPainter p(&pdf);
        QFont letra(QStringLiteral("DejaVu Sans Mono"));
        letra.setStyleHint(QFont::Monospace);
        letra.setPointSizeF(9);
        p.setFont(letra);
        const QFontMetricsF m(letra, &pdf);
        // 0.6 inch at the 300 set above is 180 units on each side.
        const double margen = pdf.resolution() * 0.6; // 1.5 cm
        const double alto = pdf.height() - 2 * margen;
        // At least one line per page, so the modulo below never divides by zero.
        const qsizetype porPagina =
            std::max<qsizetype>(1, static_cast<qsizetype>(alto / m.lineSpacing()));
        const double ancho = pdf.width() - 2 * margen;
        // Wraps at the number of 'M' widths that fit the usable width; the max guards against a
        // zero advance.
        const QStringList lineas = AjustarLineas(
            texto, static_cast<int>(ancho / std::max(1.0, m.horizontalAdvance(u'M'))));
        for (qsizetype i = 0; i < lineas.size(); ++i) {
            // A new page every porPagina lines; y restarts at the top margin plus the font's
            // ascent on each page.
            if (i > 0 && i % porPagina == 0)
                pdf.newPage();
            const double y =
                margen + static_cast<double>(i % porPagina) * m.lineSpacing() + m.ascent();
            p.drawText(QPointF(margen, y), lineas[i]);
        }
        if (!p.end())
            return QStringLiteral("No se pudo escribir el PDF %1.").arg(ruta);
    }
    if (!archivo.commit())
        return QStringLiteral("No se puede escribir %1 (%2).").arg(ruta, archivo.errorString());
    return {};
}
