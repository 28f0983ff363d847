/*
 * Writes an image report to a PDF file: the title, then its plain lines, then each row with its
 * crop on the left and its text on the right. escribirPdf checks the destination and opens a
 * QSaveFile. It sets up a 300 dpi A4 writer with no margins of its own, so every position is in
 * device pixels measured from kMargenMm. One painter draws everything through Paginador, which
 * keeps a vertical cursor. Writer and painter live in an inner block that closes before commit,
 * and the destination is only replaced when commit succeeds. An empty string means success;
 * otherwise the message is returned.
 */
#include "InformeImagenesPdf.h"

#include "core/impresion/DestinoPdf.h"

#include <QDir>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

namespace {
// Device pixels per inch. Every millimetre value reaches the page through Puntos at this
// resolution.
constexpr int kPpp = 300;
constexpr double kMargenMm = 15;
// A crop is drawn at most this wide and high, mm; a 300 dpi crop smaller
// than that keeps its size on paper.
constexpr double kAnchoImagenMm = 75;
constexpr double kAltoImagenMm = 35;
constexpr double kHuecoMm = 4;

// Rounds millimetres to device pixels, for example 15 mm → 15·300/25.4 = 177.2 → 177.
int Puntos(double mm) {
    return qRound(mm * kPpp / 25.4);
}

// Draws the report page after page, going down; a block that does not fit
// what is left of a page starts the next.
class Paginador {
public:
    // For A4 at 300 dpi the viewport is about 2480 pixels wide, which leaves some 2126 pixels
    // between the margins. The bottom limit sits one margin above the page's foot, and the cursor
    // starts one margin below the top.
    Paginador(QPdfWriter& w, QPainter& p)
        : m_w(w), m_p(p), m_ancho(p.viewport().width() - 2 * Puntos(kMargenMm)),
          m_fondo(p.viewport().height() - Puntos(kMargenMm)), m_y(Puntos(kMargenMm)) {}

    int ancho() const { return m_ancho; }
    void texto(const QString& t, const QFont& f) {
        m_p.setFont(f);
        // Measures the wrapped height in a box taller than any page, so reservar can decide before
        // anything is drawn.
        const QRect r = m_p.boundingRect(QRect(0, 0, m_ancho, 100000), Qt::TextWordWrap, t);
        const int x = Puntos(kMargenMm);
        reservar(r.height());
        m_p.drawText(QRect(x, m_y, m_ancho, r.height()), Qt::TextWordWrap, t);
        m_y += r.height();
    }
    // The crop fits a box no larger than its own size or 886×413 pixels (75×35 mm), keeping its
    // aspect ratio. A 600×200 crop therefore stays 600×200, while a 1772×200 crop becomes 886×100.
    void fila(const FilaInforme& f, const QFont& fuente) {
        QSize tam;
        if (!f.imagen.isNull())
            tam = f.imagen.size().scaled(QSize(std::min(f.imagen.width(), Puntos(kAnchoImagenMm)),
                                               std::min(f.imagen.height(), Puntos(kAltoImagenMm))),
                                         Qt::KeepAspectRatio);
        // The text column always starts after a full image column plus the gap (177+886+47 =
        // 1110), whatever the crop's width, so texts line up row after row.
        const int xTexto = Puntos(kMargenMm) + Puntos(kAnchoImagenMm) + Puntos(kHuecoMm);
        // Runs from xTexto to the right margin, which lies at the left margin plus m_ancho.
        const int anchoTexto = Puntos(kMargenMm) + m_ancho - xTexto;
        m_p.setFont(fuente);
        const QRect r =
            m_p.boundingRect(QRect(0, 0, anchoTexto, 100000), Qt::TextWordWrap, f.texto);
        // The reservation includes the gap above the row, so that gap and the row land on the same
        // page.
        reservar(std::max(r.height(), tam.height()) + Puntos(kHuecoMm));
        m_y += Puntos(kHuecoMm);
        if (!f.imagen.isNull()) {
            const QRect marco(Puntos(kMargenMm), m_y, tam.width(), tam.height());
            m_p.drawImage(marco, f.imagen);
            // The outline is widened by one pixel at the top and left so it does not cover the
            // crop's first row and column.
            m_p.drawRect(marco.adjusted(-1, -1, 0, 0));
        }
        m_p.drawText(QRect(xTexto, m_y, anchoTexto, r.height()), Qt::TextWordWrap, f.texto);
        m_y += std::max(r.height(), tam.height());
    }
    void hueco() { m_y += Puntos(kHuecoMm); }

private:
    // A new page starts only when the block would pass the bottom and the cursor is not already at
    // the top. A block taller than a whole page is therefore drawn from the top of a page instead
    // of opening empty pages forever.
    void reservar(int alto) {
        if (m_y + alto <= m_fondo || m_y == Puntos(kMargenMm))
            return;
        m_w.newPage();
        m_y = Puntos(kMargenMm);
    }

    QPdfWriter& m_w;
    QPainter& m_p;
    int m_ancho;
    int m_fondo;
    int m_y;
};
} // namespace

QString InformeImagenesPdf::escribirPdf(const InformeImagenes& informe, const QString& ruta) const {
    // A refusal of the destination is returned before any file is created.
    if (const auto error = ErrorDestinoPdf(ruta))
        return *error;
    const QString no =
        QStringLiteral("No se pudo escribir el PDF %1.").arg(QDir::toNativeSeparators(ruta));
    QSaveFile archivo(ruta);
    if (!archivo.open(QIODevice::WriteOnly))
        return no;
    {
        // Ending this block destroys the painter and writer before commit runs below.
        QPdfWriter w(&archivo);
        w.setResolution(kPpp);
        w.setPageSize(QPageSize(QPageSize::A4));
        w.setPageMargins(QMarginsF(0, 0, 0, 0));
        w.setTitle(informe.titulo);
        w.setCreator(QStringLiteral("ZUL Velquira"));
        QPainter p;
        // Returning here without commit leaves the destination untouched, because QSaveFile
        // discards its temporary file.
        if (!p.begin(&w))
            return no;
        QFont titulo(QStringLiteral("Liberation Sans"), 14, QFont::Bold);
        QFont normal(QStringLiteral("Liberation Sans"), 10);
        Paginador pag(w, p);
        pag.texto(informe.titulo, titulo);
        pag.hueco();
        for (const QString& l : informe.lineas)
            pag.texto(l, normal);
        for (const FilaInforme& f : informe.filas)
            pag.fila(f, normal);
        // end() finishes the PDF output; if it fails the file is not committed.
        if (!p.end())
            return no;
    }
    return archivo.commit() ? QString() : no;
}
