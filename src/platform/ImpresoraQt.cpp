/*
 * Implements the printer objects that draw with Qt's painter, and the choice of writer for a PDF
 * export. ImpresoraPintor begins a document lazily on the first drawing call: on a preview device
 * when one is set, otherwise on a QPdfWriter over the file its subclass opens. Positions arrive in
 * twips and are converted to device units; fonts too large for the engine are drawn reduced with
 * the painter scaled up. Any write failure is remembered until abortarDocumento and drops the
 * file, so only a document flushed without error reaches entregarArchivo. ImpresoraPdf supplies
 * the layout and the file, and ImpresoraExportacion chooses between it and the program's own
 * writer.
 */
#include "ImpresoraQt.h"

#include "ArchivoPdfPropio.h"
#include "ImpresoraPdfPropia.h"

#include "core/fallas/Falla.h"
#include "core/impresion/DestinoPdf.h"
#include "core/impresion/Impresion.h"
#include "core/impresora/GeometriaImpresora.h"
#include "core/trabajo/Colores.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPdfWriter>
#include <QSaveFile>
#include <QScopeGuard>

// --- drawing on any paged device ---

ImpresoraPintor::~ImpresoraPintor() = default;

// Every drawing call goes through here, so the first call of a document opens it, and clearing
// m_falla lets a new document start unfailed.
QPainter& ImpresoraPintor::pintor() {
    if (!m_pintor)
        m_pintor = std::make_unique<QPainter>();
    // A preview takes the painter first; once the painter is active, the file branch below is
    // skipped, so a preview never opens a file.
    if (!m_pintor->isActive() && m_vista) {
        m_falla.reset();
        if (!m_pintor->begin(m_vista))
            throw Falla{CodigoFalla::SalidaFallida,
                        QStringLiteral("No se puede mostrar la vista preliminar.")};
        m_pintor->setRenderHint(QPainter::TextAntialiasing);
        // A freshly begun painter holds no font, so ponerFuente must set it again.
        m_fuentePuesta = false;
        dibujarFondoVista(*m_pintor);
    }
    if (!m_pintor->isActive()) {
        m_falla.reset();
        // The file is opened before the writer is built on it, and the writer takes its layout
        // from dispositivo() so the pages match the metrics used for measuring.
        m_archivo = &abrirArchivo();
        m_lienzo = std::make_unique<QPdfWriter>(m_archivo);
        m_lienzo->setResolution(qRound(resolucion()));
        m_lienzo->setPageLayout(dispositivo().pageLayout());
        m_lienzo->setCreator(QStringLiteral("ZUL Velquira"));
        m_lienzo->setTitle(tituloDocumento());
        if (!m_pintor->begin(m_lienzo.get())) {
            // A writer that would not begin takes its file with it, so nothing partial is
            // delivered.
            soltarArchivo();
            throw Falla{CodigoFalla::SalidaFallida,
                        QStringLiteral("No se puede imprimir en %1.").arg(destino())};
        }
        m_pintor->setRenderHint(QPainter::TextAntialiasing);
        m_fuentePuesta = false;
    }
    return *m_pintor;
}

QPagedPaintDevice& ImpresoraPintor::hoja() const {
    if (m_vista)
        return *m_vista;
    return *m_lienzo;
}

void ImpresoraPintor::fijarVista(QPagedPaintDevice* vista) {
    // The qualified call abandons this painter's own document even where a subclass overrides
    // abortarDocumento.
    ImpresoraPintor::abortarDocumento();
    m_vista = vista;
    if (!vista)
        fijarFondoVista({}, {});
}

void ImpresoraPintor::fijarFondoVista(const QImage& imagen, const QRectF& twips) {
    m_fondoVista = imagen;
    m_rectFondoVista = twips;
}

void ImpresoraPintor::dibujarFondoVista(QPainter& p) {
    if (!m_vista || m_fondoVista.isNull())
        return;
    // The background's rectangle is kept in twips and converted per page, at the current
    // resolution.
    const QRectF r(px(m_rectFondoVista.x()), px(m_rectFondoVista.y()), px(m_rectFondoVista.width()),
                   px(m_rectFondoVista.height()));
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(r, m_fondoVista);
    p.restore();
}

// The description is kept so that comprobarArchivo and terminarDocumento rethrow it until the
// document is abandoned.
void ImpresoraPintor::fallar(const QString& descripcion) {
    m_falla = descripcion;
    throw Falla{CodigoFalla::SalidaFallida, descripcion};
}

void ImpresoraPintor::comprobarArchivo() {
    if (m_falla)
        throw Falla{CodigoFalla::SalidaFallida, *m_falla};
    // A refused write (for example, a full disk) surfaces here, at page boundaries.
    if (m_archivo && m_archivo->error() != QFileDevice::NoError)
        fallar(TextoEscrituraFallida(destino()) + QStringLiteral(" No se entregó nada."));
}

void ImpresoraPintor::soltarArchivo() {
    // The writer goes before its file, since it writes into that file.
    m_lienzo.reset();
    descartarArchivo();
    m_archivo = nullptr;
}

// Calls to its own methods are qualified: a subclass may draw its documents
// elsewhere (ImpresoraQt), and this painter's state is this painter's.
void ImpresoraPintor::cerrarPintor() {
    if (!ImpresoraPintor::documentoAbierto())
        return;
    m_pintor->end();
    soltarArchivo();
}

const QFont& ImpresoraPintor::fuenteDispositivo() const {
    if (!m_qfont) {
        // The font engine draws nothing past about 16,000 device pixels (a
        // 1,000-point font at 1,200 dpi): a larger font is set smaller and
        // the painter scaled, as vector text scales exactly.
        const double puntos = m_fuente.puntos > 0 ? m_fuente.puntos : 10;
        // For example, 1,000 points at 1,200 dpi is 16,666.7 pixels, over 8,000, so the scale is
        // 2.083 and the font is asked at 480 points; 10 points gives 166.7 pixels and a scale of
        // 1. Sizes of zero or less count as 10 points.
        const double pixeles = puntos * resolucion() / 72.0;
        m_escala = pixeles > kMaxPixelesFuente ? pixeles / kMaxPixelesFuente : 1.0;
        FuenteImpresion reducida = m_fuente;
        reducida.puntos = puntos / m_escala;
        QFont f = QFontDe(reducida);
        // Positions are exact to the device unit: no hinting towards pixels.
        f.setHintingPreference(QFont::PreferNoHinting);
        m_qfont = f;
    }
    return *m_qfont;
}

void ImpresoraPintor::pintar(QPainter& p, const QString& texto, QPointF esquina, int grados) {
    // With a scale, the painter moves to the corner before scaling, so the corner keeps its device
    // position; the ascent, kept in full-size units, is divided back into the reduced font's
    // units.
    if (m_escala == 1.0) {
        PintarTexto(p, texto, esquina, grados, ascenso());
        return;
    }
    p.save();
    p.translate(esquina);
    p.scale(m_escala, m_escala);
    PintarTexto(p, texto, QPointF(0, 0), grados, ascenso() / m_escala);
    p.restore();
}

const QFontMetricsF& ImpresoraPintor::metricas() const {
    // The metrics are measured on dispositivo(), not on the writer, so widths are available before
    // any document opens.
    if (!m_metricas)
        m_metricas.emplace(fuenteDispositivo(), &dispositivo());
    return *m_metricas;
}

double ImpresoraPintor::ascenso() const {
    // A value of -1 marks "not yet computed"; the reduced font's metric times the scale gives the
    // full font's device size.
    if (m_ascenso < 0)
        m_ascenso = metricas().ascent() * escala();
    return m_ascenso;
}

double ImpresoraPintor::alto() const {
    if (m_alto < 0)
        m_alto = metricas().height() * escala();
    return m_alto;
}

void ImpresoraPintor::ponerFuente(QPainter& p) {
    // The font is set once per font and painter, but the pen is set on every call, because a
    // colour change invalidates nothing.
    if (!m_fuentePuesta) {
        p.setFont(fuenteDispositivo());
        m_fuentePuesta = true;
    }
    p.setPen(ColorDeBgr(m_color));
}

void ImpresoraPintor::fijarFuente(const FuenteImpresion& f) {
    const FuenteImpresion& a = m_fuente;
    // A request for the same font keeps every cache; any differing field drops the font, the
    // metrics, the ascent and the height.
    if (f.nombre == a.nombre && f.puntos == a.puntos && f.negrita == a.negrita &&
        f.cursiva == a.cursiva && f.subrayado == a.subrayado && f.tachado == a.tachado)
        return;
    m_fuente = f;
    m_qfont.reset();
    m_metricas.reset();
    m_ascenso = m_alto = -1;
    m_fuentePuesta = false;
}

void ImpresoraPintor::fijarPosicion(double x, double y) {
    m_x = x;
    m_y = y;
}

void ImpresoraPintor::imprimirTexto(const QString& texto) {
    QPainter& p = pintor();
    ponerFuente(p);
    // Like a line feed: the next text starts at x 0, one cell lower.
    pintar(p, texto, QPointF(px(m_x), px(m_y)), 0);
    m_x = 0;
    m_y += ImpresoraPintor::altoCelda();
}

void ImpresoraPintor::imprimirLineaVacia() {
    // Called only for its effect: a blank line opens the document too.
    pintor();
    m_x = 0;
    m_y += ImpresoraPintor::altoCelda();
}

void ImpresoraPintor::imprimirTextoRotado(const QString& texto, int grados, double x, double y) {
    QPainter& p = pintor();
    ponerFuente(p);
    pintar(p, texto, QPointF(px(x), px(y)), grados);
}

void ImpresoraPintor::dibujarLinea(double x1, double y1, double x2, double y2) {
    QPainter& p = pintor();
    QPen lapiz(ColorDeBgr(m_color));
    // 15 twips is 1/96 inch; at 1,200 dpi that is 12.5 device units.
    lapiz.setWidthF(px(15)); // one screen pixel of a 96 dpi display
    p.setPen(lapiz);
    p.drawLine(QPointF(px(x1), px(y1)), QPointF(px(x2), px(y2)));
}

void ImpresoraPintor::rellenarRectangulos(const std::vector<QRectF>& r, int grados, double x,
                                          double y) {
    QPainter& p = pintor();
    p.save();
    p.translate(px(x), px(y));
    // Qt's positive angles turn clockwise on the y-down device, so negating grados turns
    // counterclockwise; each rectangle is in twips relative to (x, y).
    p.rotate(-grados);
    const QBrush tinta(ColorDeBgr(m_color));
    for (const QRectF& q : r)
        p.fillRect(QRectF(px(q.x()), px(q.y()), px(q.width()), px(q.height())), tinta);
    p.restore();
}

double ImpresoraPintor::anchoTexto(const QString& texto) const {
    // The reduced font's advance times the scale gives the full font's width in device units,
    // which is then converted to twips.
    return twips(metricas().horizontalAdvance(texto) * escala());
}

double ImpresoraPintor::altoCelda() const {
    return twips(alto());
}

void ImpresoraPintor::nuevaPagina() {
    pintor();
    // The file's state is checked before a new page, so a failed write stops the run at the page
    // boundary.
    comprobarArchivo();
    if (!hoja().newPage())
        fallar(QStringLiteral("%1 no aceptó una hoja nueva.").arg(destino()));
    // On a preview, every new page gets the background again; the call is a no-op otherwise.
    dibujarFondoVista(*m_pintor);
}

void ImpresoraPintor::terminarDocumento() {
    // A failed document keeps failing until it is abandoned.
    if (m_falla)
        throw Falla{CodigoFalla::SalidaFallida, *m_falla};
    if (!ImpresoraPintor::documentoAbierto())
        return;
    if (m_vista) {
        m_pintor->end(); // the preview keeps the pages; nothing is sent
        return;
    }
    // The writer puts the rest of the PDF (fonts, cross-reference) into the
    // file here; only a file that took every byte is delivered.
    const bool terminado = m_pintor->end();
    // The writer is released once it has ended, before its file is flushed and checked.
    m_lienzo.reset();
    const bool escrito =
        terminado && m_archivo->flush() && m_archivo->error() == QFileDevice::NoError;
    if (!escrito) {
        soltarArchivo();
        fallar(TextoEscrituraFallida(destino()) + QStringLiteral(" No se entregó nada."));
    }
    // Cleared before delivery, because the subclass releases its file while delivering, and this
    // pointer must not outlive it.
    m_archivo = nullptr;
    try {
        entregarArchivo();
    } catch (const Falla& f) {
        // A failed delivery is remembered like a failed write.
        m_falla = f.descripcion;
        throw;
    }
}

void ImpresoraPintor::abortarDocumento() {
    // The failure is forgotten first, then the painter closes and drops whatever was written.
    m_falla.reset();
    cerrarPintor();
}

// --- a PDF file ---

PaginaDestino PaginaDeLayout(const QPageLayout& pagina, int resolucion) {
    PaginaDestino d;
    // The paper is given in whole points; the origin is (0,0) in full-page mode, otherwise the
    // printable area's corner in pixels at `resolucion`.
    d.puntos = pagina.fullRectPoints().size();
    d.origen = pagina.mode() == QPageLayout::FullPageMode
                   ? QPoint()
                   : pagina.paintRectPixels(resolucion).topLeft();
    d.orientacion = OrientacionDeQt(pagina.orientation());
    return d;
}

QPageLayout PaginaPdfExacta(qint32 ancho, qint32 alto) {
    // Twips divided by 20 give points, with the shorter side first, and the orientation comes from
    // which side is longer: 16838 x 11906 twips gives 595.3 x 841.9 points, landscape. ExactMatch
    // keeps the custom size as given.
    const QSizeF puntos(std::min(ancho, alto) / 20.0, std::max(ancho, alto) / 20.0);
    return QPageLayout(QPageSize(puntos, QPageSize::Point, QString(), QPageSize::ExactMatch),
                       ancho > alto ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0));
}

std::unique_ptr<DestinoPdfPropio> DestinoArchivoPdf(const QString& ruta, qint32 ancho,
                                                    qint32 alto) {
    // The journal begins with the orientation: the replay sets it.
    return std::make_unique<ArchivoPdfPropio>(
        ruta, ancho, alto, [=] { return std::make_unique<ImpresoraPdf>(ruta, ancho, alto); });
}

ImpresoraPdfPropia::ImpresoraPdfPropia(const QString& ruta, qint32 ancho, qint32 alto)
    : ImpresoraPdfPropia(DestinoArchivoPdf(ruta, ancho, alto)) {}

ImpresoraPdf::ImpresoraPdf(const QString& ruta, qint32 ancho, qint32 alto)
    : m_ruta(ruta), m_plantilla(std::make_unique<QPdfWriter>(QString())) {
    m_plantilla->setResolution(kResolucion);
    m_plantilla->setPageLayout(PaginaPdfExacta(ancho, alto));
}

// An export never ended leaves the path as it was.
ImpresoraPdf::~ImpresoraPdf() {
    cerrarPintor();
}

Orientacion ImpresoraPdf::orientacion() const {
    return OrientacionDeQt(m_plantilla->pageLayout().orientation());
}

void ImpresoraPdf::fijarOrientacion(Orientacion o) {
    m_plantilla->setPageOrientation(OrientacionQt(o));
}

GeometriaDispositivo ImpresoraPdf::geometria() const {
    // The whole paper is printable: the layout has no margins.
    const QRect papel = m_plantilla->pageLayout().fullRectPixels(kResolucion);
    GeometriaDispositivo g;
    g.puntosPorPulgadaX = g.puntosPorPulgadaY = kResolucion;
    g.anchoFisico = g.anchoImprimible = papel.width();
    g.altoFisico = g.altoImprimible = papel.height();
    return g;
}

QPagedPaintDevice& ImpresoraPdf::dispositivo() const {
    return *m_plantilla;
}

QString ImpresoraPdf::destino() const {
    return QStringLiteral("el archivo %1").arg(QDir::toNativeSeparators(m_ruta));
}

QFileDevice& ImpresoraPdf::abrirArchivo() {
    // A path refused by ErrorDestinoPdf fails before any file is touched.
    if (const auto error = ErrorDestinoPdf(m_ruta))
        throw Falla{CodigoFalla::SalidaFallida, *error};
    const QFileInfo info(m_ruta);
    if (info.exists() && !info.isFile()) {
        // A device or a pipe: written straight to, never replaced or removed.
        auto f = std::make_unique<QFile>(m_ruta);
        if (f->open(QIODevice::WriteOnly))
            m_archivo = std::move(f);
    } else {
        // Written beside the path and renamed over it only when complete, so
        // a failed export leaves whatever was there.
        auto f = std::make_unique<QSaveFile>(m_ruta);
        // Without the direct-write fallback, a QSaveFile that cannot create its temporary file
        // fails rather than writing over the path.
        f->setDirectWriteFallback(false);
        if (f->open(QIODevice::WriteOnly))
            m_archivo = std::move(f);
    }
    if (!m_archivo)
        throw Falla{CodigoFalla::SalidaFallida,
                    QStringLiteral("No se pudo crear %1.").arg(destino())};
    return *m_archivo;
}

void ImpresoraPdf::entregarArchivo() {
    // The file is released whether delivery succeeds or throws.
    const auto limpiar = qScopeGuard([this] { m_archivo.reset(); });
    bool hecho = true;
    // commit renames the temporary file over the path; a device is only closed, and its error
    // state is checked after closing.
    if (auto* guardado = dynamic_cast<QSaveFile*>(m_archivo.get()))
        hecho = guardado->commit();
    else
        m_archivo->close();
    if (!hecho || m_archivo->error() != QFileDevice::NoError)
        throw Falla{CodigoFalla::SalidaFallida, TextoEscrituraFallida(destino())};
}

void ImpresoraPdf::descartarArchivo() {
    if (auto* guardado = dynamic_cast<QSaveFile*>(m_archivo.get()))
        guardado->cancelWriting(); // the temporary file beside the path goes
    m_archivo.reset();
}

// --- PDF exports ---

// Nothing here asks for a printer: a program that only exports links no
// print support or CUPS (the installed printers are ImpresoraCola.cpp's).
std::unique_ptr<Impresora> ImpresoraExportacion(const QString& ruta, qint32 ancho, qint32 alto) {
    // Admite decides the writer; any other path goes to Qt's painter.
    if (ImpresoraPdfPropia::Admite(ruta))
        return std::make_unique<ImpresoraPdfPropia>(ruta, ancho, alto);
    return std::make_unique<ImpresoraPdf>(ruta, ancho, alto);
}
