/*
 * Keeps, for each box slot, what the sheet shows of it (text, barcode figure, screen rectangle,
 * visibility, guide lines, handles) and a grid index of those rectangles that CuadroEn searches. A
 * box is placed in three steps: DibujarCuadro sizes it from its text on the sheet shown, ubicar
 * moves it to its record's corner at the zoom and marks it off the sheet, and indexar writes the
 * result to the grid. RedibujarHoja lays the grid anew and places every slot, RedibujarCuadros
 * places only the listed slots, and ReubicarCuadros only moves them. Sizes are measured in twips
 * on a 1440 dpi image and then scaled by the zoom.
 */
#include "ElementosHoja.h"

#include "core/editor/EstadoVista.h"
#include "core/editor/GeometriaHoja.h"
#include "core/editor/Vista.h"
#include "core/fallas/Falla.h"
#include "core/impresora/GeometriaImpresora.h"
#include "core/orden/RangoTirada.h"
#include "core/trabajo/Numeracion.h"
#include "core/trabajo/Unidades.h"
#include "core/trabajo/Valores.h"

#include <QFontMetricsF>
#include <QImage>

namespace {
// A device of 1440 dots per inch: its pixels are twips.
const QImage& DispositivoTwips() {
    // Built once and shared by every measurement: twips per inch over 0.0254 metres per inch, so
    // 1440 / 0.0254 rounds to 56693 dots per metre.
    static const QImage img = [] {
        QImage i(1, 1, QImage::Format_RGB32);
        i.setDotsPerMeterX(static_cast<int>(std::lround(kTwipsPorPulgada / 0.0254)));
        i.setDotsPerMeterY(static_cast<int>(std::lround(kTwipsPorPulgada / 0.0254)));
        return i;
    }();
    return img;
}

} // namespace

// Grows the list to reach slot i, with default elements in the new slots, so Mostrar and
// DibujarCuadro can touch a slot before any full redraw.
Elemento& ElementosHoja::elemento(int i) {
    if (static_cast<size_t>(i) >= m_elementos.size())
        m_elementos.resize(i + 1);
    return m_elementos[i];
}

// Expects i already in the list; the grid keeps its own copy of the rectangle and flags, so it
// must be called after each change to them.
void ElementosHoja::indexar(int i) {
    const Elemento& e = m_elementos[i];
    m_indice.Poner(i, e.rect, e.visible, e.lineas);
}

void ElementosHoja::Mostrar(int i, bool si) {
    elemento(i).visible = si;
    indexar(i);
}

void ElementosHoja::MostrarLineas(int i, bool si) {
    elemento(i).lineas = si;
    indexar(i);
}

// Text of the first number at the rounded start value; a box sized by this keeps its size while
// its number for the sheet shown is empty.
QString ElementosHoja::PrimerTexto(const Cuadro& c) {
    const auto inicio = static_cast<qint64>(RedondearPar(c.Inicio));
    const QString texto = TextoDeNumero(c, inicio);
    // A first number skipped for its check digit still gives the box its size.
    if (texto.isEmpty())
        return c.TextoIzq + FormatearNumero(inicio, c.Cifras) + c.TextoDer;
    return texto;
}

// A failing series gives an empty text rather than an exception, so one bad box does not stop the
// rest of the sheet being placed.
QString ElementosHoja::TextoEnHoja(const Cuadro& c, qint32 k) {
    try {
        return TextoCuadroHoja(c, k);
    } catch (const Falla&) {
        return {}; // the print run reports it; the editor shows a blank box
    }
}

std::optional<qint64> ElementosHoja::NumeroDeSerie(const Cuadro& c, qint32 k) {
    try {
        return NumeroCuadroHoja(c, k);
    } catch (const Falla&) {
        return std::nullopt; // as TextoEnHoja: the print run reports it
    }
}

// Null when the box has no barcode, nothing to encode, no number, or the figure reports an error;
// the box is then sized and drawn as text.
std::shared_ptr<const FiguraCodigo> ElementosHoja::Codigo(const Cuadro& c, const QString& texto,
                                                          std::optional<qint64> valor) {
    if (!c.Codigo.activo() || texto.isEmpty() || !valor)
        return nullptr;
    auto f = std::make_shared<FiguraCodigo>(
        FigurarCodigo(c, texto, *valor, [&](const QString& t) { return MedirTexto(c, t); }));
    if (!f->error.isEmpty())
        return nullptr;
    return f;
}

// Model twips at the record's corner, without zoom; sized from the first sheet's barcode when one
// figures, else from the first text, then turned by the box's rotation.
QRectF ElementosHoja::Rectangulo(const Cuadro& c) {
    const QString primero = PrimerTexto(c);
    if (const auto f = Codigo(c, TextoEnHoja(c, 0), NumeroDeSerie(c, 0)))
        return {QPointF(c.PosX, c.PosY),
                CalcularTextoRotado(c.Rotacion, f->tamano.width(), f->tamano.height()).tamano};
    const QSizeF t = MedirTexto(c, primero);
    return {QPointF(c.PosX, c.PosY), CalcularTextoRotado(c.Rotacion, t.width(), t.height()).tamano};
}

// Slots in use whose model rectangle is not wholly inside the sheet from (0,0) to its width and
// height.
QList<int> ElementosHoja::FueraDeHoja(const std::vector<Cuadro>& cuadros, const ::Trabajo& hoja) {
    const QRectF papel(0, 0, hoja.HAncho, hoja.HAlto);
    QList<int> fuera;
    for (int i = 0; i < static_cast<int>(cuadros.size()); ++i)
        if (cuadros[i].EnUso && !papel.contains(Rectangulo(cuadros[i])))
            fuera.append(i);
    return fuera;
}

// Example: a 1000-point font is measured at 400 points and k = 2.5 scales width and height. A size
// of zero or below is taken as 10 points.
QSizeF ElementosHoja::MedirTexto(const Cuadro& c, const QString& texto) {
    // Font metrics overflow past 16,384 pixels (about 800 points here): a
    // larger font is measured at 400 points and scaled, as text scales then.
    const double puntos = c.FontSize > 0 ? c.FontSize : 10;
    const double medida = std::min(puntos, 400.0);
    // The box's font as the printer and the drawing take it.
    const QFontMetricsF m(FuenteCuadro(c, medida), &DispositivoTwips());
    const double k = puntos / medida;
    return {m.horizontalAdvance(texto) * k, m.height() * k};
}

// The label's font at `puntos` (8 when not positive), padded by 60 twips across and 30 down.
QSizeF ElementosHoja::MedirEtiqueta(const QString& texto, double puntos) {
    QFont f;
    f.setPointSizeF(puntos > 0 ? puntos : 8);
    const QFontMetricsF m(f, &DispositivoTwips());
    return {m.horizontalAdvance(texto) + 60, m.height() + 30};
}

// Only the size is set here; the corner is left to ubicar. The run's sequence is used only while
// the zero-based sheet shown lies inside it, else the box's own series. An empty text is sized by
// PrimerTexto and never gets a barcode.
void ElementosHoja::DibujarCuadro(const Estado& estado, int i) {
    const Cuadro& c = estado.Cuadros[i];
    Elemento& e = elemento(i);
    // In a run of books the sheet shown is the run's, and a barcode's number
    // is the set's, as the print run takes it.
    std::optional<qint64> valor;
    if (c.Tipo == TipoCuadro::Rango) {
        e.texto = MuestraRango(estado.Cuadros, i); // the run's range is known only to a run
    } else if (m_secuencia && hoja() < m_secuencia->total()) {
        const HojaImpresa h = m_secuencia->en(hoja());
        e.texto = ::TextoEnHoja(estado.Cuadros, i, *m_secuencia, h);
        if (c.Codigo.activo())
            valor = NumeroEnHoja(estado.Cuadros, i, *m_secuencia, h);
    } else {
        e.texto = TextoEnHoja(c, hoja());
        if (c.Codigo.activo())
            valor = NumeroDeSerie(c, hoja());
    }
    e.vacio = e.texto.isEmpty();
    const float zoom = estado.Trabajo.Zoom;
    e.codigo = e.vacio ? nullptr : Codigo(c, e.texto, valor);
    const QSizeF t =
        e.codigo ? e.codigo->tamano : MedirTexto(c, e.vacio ? PrimerTexto(c) : e.texto);
    const TextoRotado r = CalcularTextoRotado(c.Rotacion, t.width() * zoom, t.height() * zoom);
    e.rect.setSize(r.tamano);
    e.fondo = c.ColorFondo;
    indexar(i);
}

// m_indicePara remembers how many live boxes the grid was laid for, which RedibujarCuadros
// compares against.
void ElementosHoja::vaciarIndice(const Estado& estado) {
    const float zoom = estado.Trabajo.Zoom;
    m_indicePara = estado.cuadrosVivos();
    m_indice.Vaciar(QSizeF(zoom * estado.Trabajo.HAncho, zoom * estado.Trabajo.HAlto),
                    m_indicePara);
}

// The list is first sized to the model, so ColocarCuadro can index slots directly.
void ElementosHoja::RedibujarHoja(const Estado& estado) {
    m_elementos.resize(estado.Cuadros.size());
    vaciarIndice(estado);
    for (int i = 0; i < static_cast<int>(estado.Cuadros.size()); ++i)
        ColocarCuadro(estado, i);
}

// Slots past the model's end are removed from the grid before the list shrinks, while their
// indices are still valid.
void ElementosHoja::RedibujarCuadros(const Estado& estado, const QList<int>& cuadros) {
    for (size_t i = estado.Cuadros.size(); i < m_elementos.size(); ++i)
        m_indice.Quitar(static_cast<int>(i));
    m_elementos.resize(estado.Cuadros.size());
    // A grid laid for far fewer boxes (a new job that grew box by box, a
    // large paste) would list many in each cell: it is laid anew for them.
    if (estado.cuadrosVivos() > 2 * m_indicePara + 64) {
        vaciarIndice(estado);
        for (int i = 0; i < static_cast<int>(m_elementos.size()); ++i)
            indexar(i);
    }
    for (int i : cuadros)
        if (i >= 0 && i < static_cast<int>(estado.Cuadros.size()))
            ColocarCuadro(estado, i);
}

// Unused slots stay at their record's corner but hidden, with no handles or lines, and are still
// written to the grid as hidden. Handles show only in group mode on selected boxes.
void ElementosHoja::ColocarCuadro(const Estado& estado, int i) {
    const Cuadro& c = estado.Cuadros[i];
    Elemento& e = m_elementos[i];
    e.visible = c.EnUso;
    e.fuera = false;
    if (!c.EnUso) {
        e.rect.moveTopLeft(Vista(estado.Trabajo.Zoom).aPantalla(c.PosX, c.PosY));
        e.manijas = e.lineas = false;
        indexar(i);
        return;
    }
    DibujarCuadro(estado, i);
    // After DibujarCuadro, as ubicar's off-sheet tests need the new size.
    ubicar(estado, i);
    e.lineas = c.LineasGuia;
    e.manijas = estado.ModoGrupo && c.Seleccionado;
    indexar(i);
}

// `fuera`: not wholly on the sheet; `enBorde`: not touching it at all. Example: a sheet 1000 wide
// and a box 200 wide at left 1500 is moved to left 800, and `borde` keeps that corner. With a
// sheet of no size neither flag is set.
void ElementosHoja::ubicar(const Estado& estado, int i) {
    const Vista vista(estado.Trabajo.Zoom);
    const Cuadro& c = estado.Cuadros[i];
    Elemento& e = m_elementos[i];
    e.rect.moveTopLeft(vista.aPantalla(c.PosX, c.PosY));
    const QRectF hoja(QPointF(),
                      QPointF(vista.aPantalla(estado.Trabajo.HAncho, estado.Trabajo.HAlto)));
    const bool conHoja = !hoja.isEmpty(); // no sheet yet: nothing to hold boxes to
    e.fuera = conHoja && !hoja.contains(e.rect);
    e.enBorde = conHoja && !e.rect.intersects(hoja);
    if (e.enBorde) {
        // Wholly off the sheet (a turned or smaller sheet): held at its edge.
        e.rect.moveLeft(
            std::clamp(e.rect.left(), 0.0, std::max(0.0, hoja.width() - e.rect.width())));
        e.rect.moveTop(
            std::clamp(e.rect.top(), 0.0, std::max(0.0, hoja.height() - e.rect.height())));
        e.borde = e.rect.topLeft();
    }
}

// Sizes stay as drawn; slots beyond either list, or not in use, are skipped.
void ElementosHoja::ReubicarCuadros(const Estado& estado, const QList<int>& cuadros) {
    for (int i : cuadros) {
        if (i < 0 || i >= static_cast<int>(std::min(estado.Cuadros.size(), m_elementos.size())) ||
            !estado.Cuadros[i].EnUso)
            continue;
        ubicar(estado, i);
        indexar(i);
    }
}

// Handles 0, 2, 3 and 5 sit outside the box's corners; 1 and 4 at the middle of the top and
// bottom, or of the left and right sides when the box is turned 90 or 270. Any other k gives the
// bottom-right. Example: zoom 0.5 gives squares 50 wide, offset 50.
QRectF ElementosHoja::Manija(const Estado& estado, int i, int k) const {
    const Elemento& e = m_elementos.at(i);
    const double lado = 100.0 * estado.Trabajo.Zoom;
    const double s = RedondearPar(lado);
    const double l = e.rect.left(), t = e.rect.top(), w = e.rect.width(), h = e.rect.height();
    const int rot = estado.Cuadros[i].Rotacion;
    const bool lados = rot == 90 || rot == 270;
    QPointF p;
    switch (k) {
    case 0:
        p = {l - s, t - s};
        break;
    case 1:
        p = lados ? QPointF(l - s, t + h / 2 - s / 2) : QPointF(l + w / 2 - s / 2, t - s);
        break;
    case 2:
        p = {l + w, t - s};
        break;
    case 3:
        p = {l - s, t + h};
        break;
    case 4:
        p = lados ? QPointF(l + w, t + h / 2 - s / 2) : QPointF(l + w / 2 - s / 2, t + h);
        break;
    default:
        p = {l + w, t + h};
        break;
    }
    p.setY(RedondearPar(p.y()));
    return {p, QSizeF(lado, lado)};
}

// Screen twips back to model twips, then centimetres with two decimals in the given language.
QString ElementosHoja::TextoUbicacion(QPointF esquina, float zoom, const QLocale& idioma,
                                      const QString& separadorY) {
    const Vista vista(zoom);
    return QStringLiteral("X= ") + FormatoFijo(CmDeTwips(vista.enModelo(esquina.x())), idioma, 2) +
           separadorY + FormatoFijo(CmDeTwips(vista.enModelo(esquina.y())), idioma, 2);
}

// The label goes 30 twips below the box; above it when it would reach the sheet's bottom; ending
// at the box's left when it would pass the right edge; never left of 0.
void ElementosHoja::PosicionLbl(const Estado& estado, QSizeF hoja, const QLocale& idioma) {
    const int c = estado.CuadroActual;
    if (c < 0 || static_cast<size_t>(c) >= m_elementos.size())
        return;
    const QRectF r = m_elementos[c].rect;
    m_etiqueta.texto = TextoUbicacion(r.topLeft(), estado.Trabajo.Zoom, idioma);
    const QSizeF t =
        MedirEtiqueta(m_etiqueta.texto, TamanoEtiqueta(estado.Trabajo.TamTip, estado.Trabajo.Zoom));
    double top = r.bottom() + 30;
    double left = r.left();
    if (top + t.height() >= hoja.height())
        top = r.top() - (t.height() + 30);
    if (left + t.width() >= hoja.width())
        left = r.left() - t.width();
    if (left < 0)
        left = 0;
    m_etiqueta.rect = QRectF(QPointF(left, top), t);
    m_etiqueta.visible = true;
}

// Candidates are tried from the last listed back, so the last one that is visible and contains the
// point is the one returned; -1 when none.
int ElementosHoja::CuadroEn(QPointF punto) const {
    const std::vector<int> cerca = m_indice.En(QRectF(punto, QSizeF(0, 0)));
    for (auto it = cerca.rbegin(); it != cerca.rend(); ++it)
        if (m_elementos[*it].visible && m_elementos[*it].rect.contains(punto))
            return *it;
    return -1;
}

// Placed from the pointer: down by the box's height and right by the label's height, flipped above
// or left of the pointer at the sheet's edges.
void ElementosHoja::EtiquetaArrastre(const Estado& estado, QPointF puntero, QSizeF hoja,
                                     const QLocale& idioma) {
    const int c = estado.CuadroActual;
    if (c < 0 || static_cast<size_t>(c) >= m_elementos.size())
        return;
    const QRectF r = m_elementos[c].rect;
    m_etiqueta.texto =
        TextoUbicacion(r.topLeft(), estado.Trabajo.Zoom, idioma, QStringLiteral(" Y = "));
    const QSizeF t =
        MedirEtiqueta(m_etiqueta.texto, TamanoEtiqueta(estado.Trabajo.TamTip, estado.Trabajo.Zoom));
    double top = puntero.y() + r.height();
    double left = puntero.x() + t.height();
    if (top + t.height() >= hoja.height())
        top = puntero.y() - r.height() - t.height();
    if (left + t.width() >= hoja.width())
        left = puntero.x() - t.width();
    if (left < 0)
        left = 0;
    m_etiqueta.rect = QRectF(QPointF(left, top), t);
    m_etiqueta.visible = true;
}

// The sheet shown counted from 0, as the series and sequences take it; 0 without a view state.
qint32 ElementosHoja::hoja() const {
    return m_vista ? m_vista->hoja() - 1 : 0;
}
