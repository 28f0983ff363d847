#include "ImpresoraPdfPropia.h"

#include "core/fallas/Falla.h"
#include "core/impresion/DestinoPdf.h"
#include "core/impresion/Impresion.h"
#include "core/trabajo/Colores.h"
#include "core/trabajo/Unidades.h"
#include "pdf/EscritorPdf.h"
#include "pdf/NoExacto.h"

#include <QBuffer>
#include <QDataStream>
#include <QDir>
#include <QFileInfo>
#include <QLineF>
#include <QTemporaryFile>

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {
// Qt's font engine draws nothing past this many device pixels: ImpresoraPintor
// sets a larger font smaller and scales the painter, and so does this writer.
constexpr double kMaxPixelesFuente = 8000;

// A font in the journal, and back.
QDataStream& operator<<(QDataStream& d, const FuenteImpresion& f) {
    return d << f.nombre << f.puntos << f.negrita << f.cursiva << f.subrayado << f.tachado;
}

FuenteImpresion LeerFuente(QDataStream& d) {
    FuenteImpresion f;
    d >> f.nombre >> f.puntos >> f.negrita >> f.cursiva >> f.subrayado >> f.tachado;
    return f;
}

// The journal keeps an orientation as the printers number it: 1 portrait, 2 landscape.
qint32 NumeroOrientacion(Orientacion o) {
    return o == Orientacion::Horizontal ? 2 : 1;
}

} // namespace

enum class ImpresoraPdfPropia::Op : quint8 {
    Color,
    Fuente,
    Posicion,
    Texto,
    Vacia,
    Rotado,
    Linea,
    Pagina,
    Orientacion,
    Rectangulos,
};

bool ImpresoraPdfPropia::Admite(const QString& ruta) {
    if (!Permitido())
        return false;
    // A device or a pipe is written straight to: what went out cannot be
    // taken back, so there the document is Qt's from the start.
    const QFileInfo info(ruta);
    return !info.exists() || info.isFile();
}

bool ImpresoraPdfPropia::Permitido() {
    return qgetenv("VELQUIRA_PDF") != "qt";
}

ImpresoraPdfPropia::ImpresoraPdfPropia(std::unique_ptr<DestinoPdfPropio> destino,
                                       std::unique_ptr<FuentesPdf> fuentes)
    : m_destino(std::move(destino)), m_resolucion(m_destino->resolucion()),
      m_motor(std::move(fuentes)), m_escritor(std::make_unique<EscritorPdf>()) {}

// An export never ended leaves the path as it was.
ImpresoraPdfPropia::~ImpresoraPdfPropia() {
    descartar();
}

// --- the page ---

QString ImpresoraPdfPropia::nombreDispositivo() const {
    return m_destino->nombreDispositivo();
}

Orientacion ImpresoraPdfPropia::orientacion() const {
    if (m_qt)
        return m_qt->orientacion();
    return m_destino->pagina().orientacion;
}

void ImpresoraPdfPropia::fijarOrientacion(Orientacion o) {
    if (m_qt)
        return m_qt->fijarOrientacion(o);
    anotar(Op::Orientacion, NumeroOrientacion(o));
    m_destino->fijarOrientacion(o);
}

GeometriaDispositivo ImpresoraPdfPropia::geometria() const {
    if (m_qt)
        return m_qt->geometria();
    return m_destino->geometria();
}

std::optional<TrabajoEnviado> ImpresoraPdfPropia::trabajoEnviado() const {
    return m_qt ? m_qt->trabajoEnviado() : m_destino->trabajoEnviado();
}

double ImpresoraPdfPropia::px(double t) const {
    return UnidadesDeTwips(t, m_resolucion);
}

double ImpresoraPdfPropia::twips(double p) const {
    return TwipsDeUnidades(p, m_resolucion);
}

// --- the journal ---

QDataStream& ImpresoraPdfPropia::diario() {
    if (!m_diario) {
        m_diarioArchivo = std::make_unique<QBuffer>();
        m_diarioArchivo->open(QIODevice::ReadWrite);
        m_diario = std::make_unique<QDataStream>(m_diarioArchivo.get());
        // The state the document starts from.
        *m_diario << quint8(Op::Orientacion) << NumeroOrientacion(m_destino->pagina().orientacion);
        *m_diario << quint8(Op::Color) << m_color;
        *m_diario << quint8(Op::Fuente) << m_fuente;
        *m_diario << quint8(Op::Posicion) << m_x << m_y;
    }
    return *m_diario;
}

template <typename... Datos> void ImpresoraPdfPropia::anotar(Op op, const Datos&... datos) {
    if (m_previsto)
        return;
    QDataStream& d = diario();
    d << quint8(op);
    ((d << datos), ...);
}

void ImpresoraPdfPropia::reiniciarDiario() {
    m_diario.reset();
    m_diarioArchivo.reset();
}

// As pdf/NoExacto.h promises: the reason on standard error, and the whole
// document, from the run's first call, drawn by Qt's painter.
void ImpresoraPdfPropia::recurrir(const QString& motivo) {
    if (m_previsto) {
        // Without a journal there is nothing to give Qt: the export fails
        // whole, the path keeps what it had. (The run said it prints
        // nothing the writer cannot draw, so this is a fault of its own.)
        descartar();
        fallar(QStringLiteral("No se pudo escribir %1: %2.").arg(destino(), motivo));
    }
    m_motivo = motivo;
    std::fprintf(stderr, "%s\n", qPrintable(AvisoRespaldo(motivo)));
    comprobarCarpetaTemporal();
    auto qt = m_destino->respaldo();
    // Nothing of this writer's document stays: Qt's starts from the first call.
    descartar();
    cerrarDiario();
    m_qt = std::move(qt);
    // The document as the run asked for it, up to and with the call that
    // could not be drawn here.
    repetirDiario(*m_qt);
}

// Qt's engine keeps what it draws in the temporary folder, and a full one
// gives blank pages without a word: look before handing it the document.
void ImpresoraPdfPropia::comprobarCarpetaTemporal() {
    QTemporaryFile prueba(QDir::tempPath() + QStringLiteral("/velquira-prueba-XXXXXX"));
    const QByteArray bloque(1 << 20, '\0');
    if (prueba.open() && prueba.write(bloque) == bloque.size() && prueba.flush())
        return;
    descartar();
    fallar(QStringLiteral("No se pudo escribir %1: la carpeta temporal %2 está llena o no "
                          "admite escritura (el motor de Qt la necesita). No se escribió "
                          "el archivo.")
               .arg(destino(), QDir::toNativeSeparators(QDir::tempPath())));
}

void ImpresoraPdfPropia::cerrarDiario() {
    diario();
    const bool anotado = m_diario->status() == QDataStream::Ok;
    m_diario.reset();
    if (anotado)
        return;
    m_diarioArchivo.reset();
    fallar(QStringLiteral("No se pudo rehacer %1 con el motor de Qt: no hay memoria para "
                          "lo anotado.")
               .arg(destino()));
}

void ImpresoraPdfPropia::repetirDiario(Impresora& imp) {
    m_diarioArchivo->seek(0);
    QDataStream d(m_diarioArchivo.get());
    while (!d.atEnd() && d.status() == QDataStream::Ok) {
        quint8 op = 0;
        d >> op;
        RepetirOperacion(Op(op), d, imp);
    }
    const bool leido = d.status() == QDataStream::Ok;
    m_diarioArchivo.reset();
    if (!leido)
        fallar(QStringLiteral("No se pudo rehacer %1 con el motor de Qt: lo anotado no se "
                              "pudo leer.")
                   .arg(destino()));
}

void ImpresoraPdfPropia::RepetirOperacion(Op op, QDataStream& d, Impresora& imp) {
    switch (op) {
    case Op::Color: {
        qint32 c = 0;
        d >> c;
        return imp.fijarColor(c);
    }
    case Op::Fuente:
        return imp.fijarFuente(LeerFuente(d));
    case Op::Posicion: {
        double x = 0, y = 0;
        d >> x >> y;
        return imp.fijarPosicion(x, y);
    }
    case Op::Texto: {
        QString t;
        d >> t;
        return imp.imprimirTexto(t);
    }
    case Op::Vacia:
        return imp.imprimirLineaVacia();
    case Op::Rotado: {
        QString t;
        qint32 g = 0;
        double x = 0, y = 0;
        d >> t >> g >> x >> y;
        return imp.imprimirTextoRotado(t, g, x, y);
    }
    case Op::Linea: {
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        d >> x1 >> y1 >> x2 >> y2;
        return imp.dibujarLinea(x1, y1, x2, y2);
    }
    case Op::Rectangulos: {
        std::vector<QRectF> r;
        qint32 g = 0, n = 0;
        double x = 0, y = 0;
        d >> g >> x >> y >> n;
        r.resize(std::max<qint32>(n, 0));
        for (QRectF& q : r) {
            qint32 v[4] = {};
            d >> v[0] >> v[1] >> v[2] >> v[3];
            q = QRectF(v[0] / 64.0, v[1] / 64.0, v[2] / 64.0, v[3] / 64.0);
        }
        return imp.rellenarRectangulos(r, g, x, y);
    }
    case Op::Pagina:
        return imp.nuevaPagina();
    case Op::Orientacion: {
        qint32 o = 1;
        d >> o;
        return imp.fijarOrientacion(OrientacionDe(o != 2));
    }
    }
}

template <typename F> void ImpresoraPdfPropia::intentar(F&& dibujar) {
    try {
        dibujar();
    } catch (const NoExacto& e) {
        recurrir(e.motivo);
    }
}

// --- the file ---

QString ImpresoraPdfPropia::destino() const {
    return m_destino->destino();
}

void ImpresoraPdfPropia::fallar(const QString& descripcion) {
    m_falla = descripcion;
    throw Falla{CodigoFalla::SalidaFallida, descripcion};
}

void ImpresoraPdfPropia::abrir() {
    if (m_abierto)
        return;
    m_falla.reset();
    m_archivo = &m_destino->abrir();
    // The page as Qt's PDF engine writes it: the paper in whole points, the
    // painter's origin at the printable area's corner, in whole device units.
    const PaginaDestino pagina = m_destino->pagina();
    m_escritor->abrir(*m_archivo, pagina.puntos.width(), pagina.puntos.height(), m_resolucion,
                      m_destino->titulo(), pagina.origen);
    m_abierto = true;
}

void ImpresoraPdfPropia::descartar() {
    m_escritor->descartar();
    m_destino->descartar();
    m_archivo = nullptr;
    m_abierto = false;
}

bool ImpresoraPdfPropia::documentoAbierto() const {
    return m_qt ? m_qt->documentoAbierto() : m_abierto;
}

void ImpresoraPdfPropia::nuevaPagina() {
    if (m_qt)
        return m_qt->nuevaPagina();
    if (m_falla)
        throw Falla{CodigoFalla::SalidaFallida, *m_falla};
    anotar(Op::Pagina);
    intentar([&] { abrir(); });
    if (m_qt)
        return m_qt->nuevaPagina();
    if (m_escritor->fallo() || m_archivo->error() != QFileDevice::NoError)
        fallar(TextoEscrituraFallida(destino()) + QStringLiteral(" No se entregó nada."));
    m_escritor->nuevaPagina();
}

void ImpresoraPdfPropia::terminarDocumento() {
    if (m_qt)
        return m_qt->terminarDocumento();
    if (m_falla)
        throw Falla{CodigoFalla::SalidaFallida, *m_falla};
    if (!m_abierto)
        return;
    bool escrito = false;
    try {
        escrito = m_escritor->terminar();
    } catch (const NoExacto& e) {
        recurrir(e.motivo);
        return m_qt->terminarDocumento();
    }
    const bool bien = escrito && m_archivo->error() == QFileDevice::NoError;
    m_archivo = nullptr;
    m_abierto = false;
    reiniciarDiario();
    if (!bien) {
        m_destino->descartar();
        fallar(TextoEscrituraFallida(destino()) + QStringLiteral(" No se entregó nada."));
    }
    try {
        m_destino->entregar();
    } catch (const Falla& f) {
        m_falla = f.descripcion;
        throw;
    }
}

void ImpresoraPdfPropia::abortarDocumento() {
    if (m_qt)
        return m_qt->abortarDocumento();
    m_falla.reset();
    descartar();
    reiniciarDiario();
}

// Settled before the first page: a run whose every font and character the
// writer draws needs no journal. Anything unsure keeps it, and the writer
// gives up (or not) as it draws, as before.
void ImpresoraPdfPropia::preverTextos(const std::vector<TextosPrevistos>& textos) {
    if (m_qt || m_abierto)
        return; // drawn by Qt already, or a document under way: the journal stays
    qsizetype caracteres = 0;
    bool todos = true;
    try {
        for (const TextosPrevistos& p : textos) {
            caracteres += p.caracteres.size();
            todos = todos && m_escritor->previsible(tamano(lista(p.fuente)), p.caracteres);
        }
    } catch (const NoExacto&) {
        todos = false; // the first text in that font gives the writer up
    }
    // A document's codes run out at 65,535 glyphs of a face.
    m_previsto = todos && caracteres < 60000;
    if (m_previsto)
        reiniciarDiario();
}

// --- fonts ---

void ImpresoraPdfPropia::fijarColor(qint32 color) {
    if (m_qt)
        return m_qt->fijarColor(color);
    if (color == m_color)
        return;
    anotar(Op::Color, color);
    m_color = color;
}

void ImpresoraPdfPropia::fijarFuente(const FuenteImpresion& f) {
    if (m_qt)
        return m_qt->fijarFuente(f);
    const FuenteImpresion& a = m_fuente;
    // Every box of a run hands its font's name, most often the last one's:
    // compared as bytes, in place.
    const bool mismoNombre = f.nombre.size() == a.nombre.size() &&
                             std::memcmp(f.nombre.constData(), a.nombre.constData(),
                                         size_t(f.nombre.size()) * sizeof(QChar)) == 0;
    if (mismoNombre && f.puntos == a.puntos && f.negrita == a.negrita && f.cursiva == a.cursiva &&
        f.subrayado == a.subrayado && f.tachado == a.tachado)
        return;
    anotar(Op::Fuente, f);
    m_fuente = f;
    m_actual = nullptr;
}

const ImpresoraPdfPropia::FuenteLista& ImpresoraPdfPropia::fuente() const {
    if (!m_actual)
        m_actual = &lista(m_fuente);
    return *m_actual;
}

const ImpresoraPdfPropia::FuenteLista& ImpresoraPdfPropia::lista(const FuenteImpresion& f) const {
    const QString clave = f.nombre + QChar(0) + QString::number(f.puntos, 'g', 17) +
                          QChar(u'0' + f.negrita) + QChar(u'0' + f.cursiva) +
                          QChar(u'0' + f.subrayado) + QChar(u'0' + f.tachado);
    auto it = m_fuentes.find(clave);
    if (it == m_fuentes.end()) {
        // As ImpresoraPintor builds the device's font.
        FuenteLista l;
        const double puntos = f.puntos > 0 ? f.puntos : 10;
        const double pixeles = puntos * m_resolucion / 72.0;
        l.escala = pixeles > kMaxPixelesFuente ? pixeles / kMaxPixelesFuente : 1.0;
        l.reducida = f;
        l.reducida.puntos = puntos / l.escala;
        l.m = m_motor->medidas(l.reducida);
        it = m_fuentes.insert(clave, l);
    }
    return *it;
}

TamanoCara& ImpresoraPdfPropia::tamano(const FuenteLista& l) const {
    if (!l.tamano) {
        // The face Qt's engine draws this font with on the device.
        l.tamano = &m_escritor->tamano(m_motor->cara(l.reducida), l.reducida.puntos);
    }
    return *l.tamano;
}

double ImpresoraPdfPropia::anchoTexto(const QString& texto) const {
    if (m_qt)
        return m_qt->anchoTexto(texto);
    const FuenteLista& l = fuente();
    try {
        return twips(m_escritor->formar(tamano(l), texto).ancho / 64.0 * l.escala);
    } catch (const NoExacto& e) {
        // Drawing it sends the document to Qt; until then Qt measures it.
        if (const auto ancho = m_motor->anchoMotor(l.reducida, texto))
            return twips(*ancho * l.escala);
        throw Falla{CodigoFalla::SalidaFallida,
                    QStringLiteral("No se pudo medir el texto «%1»: %2.").arg(texto, e.motivo)};
    }
}

double ImpresoraPdfPropia::altoCelda() const {
    if (m_qt)
        return m_qt->altoCelda();
    const FuenteLista& l = fuente();
    return twips(l.m.alto * l.escala);
}

// --- drawing ---

void ImpresoraPdfPropia::fijarPosicion(double x, double y) {
    if (m_qt)
        return m_qt->fijarPosicion(x, y);
    anotar(Op::Posicion, x, y);
    m_x = x;
    m_y = y;
}

void ImpresoraPdfPropia::imprimirTexto(const QString& texto) {
    if (m_qt)
        return m_qt->imprimirTexto(texto);
    anotar(Op::Texto, texto);
    const double alto = altoCelda();
    intentar([&] {
        abrir();
        pintar(texto, m_x, m_y, 0);
    });
    m_x = 0;
    m_y += alto;
}

void ImpresoraPdfPropia::imprimirLineaVacia() {
    if (m_qt)
        return m_qt->imprimirLineaVacia();
    anotar(Op::Vacia);
    const double alto = altoCelda();
    intentar([&] { abrir(); });
    m_x = 0;
    m_y += alto;
}

void ImpresoraPdfPropia::imprimirTextoRotado(const QString& texto, int grados, double x, double y) {
    if (m_qt)
        return m_qt->imprimirTextoRotado(texto, grados, x, y);
    anotar(Op::Rotado, texto, qint32(grados), x, y);
    intentar([&] {
        abrir();
        pintar(texto, x, y, grados);
    });
}

void ImpresoraPdfPropia::dibujarLinea(double x1, double y1, double x2, double y2) {
    if (m_qt)
        return m_qt->dibujarLinea(x1, y1, x2, y2);
    anotar(Op::Linea, x1, y1, x2, y2);
    intentar([&] {
        abrir();
        // As ImpresoraPintor: one screen pixel of a 96 dpi display, square ends.
        m_escritor->linea(QPointF(px(x1), px(y1)), QPointF(px(x2), px(y2)), px(15), true,
                          RgbDeBgr(m_color));
    });
}

void ImpresoraPdfPropia::rellenarRectangulos(const std::vector<QRectF>& r, int grados, double x,
                                             double y) {
    if (m_qt)
        return m_qt->rellenarRectangulos(r, grados, x, y);
    if (!m_previsto) {
        anotar(Op::Rectangulos);
        // A run of barcodes journals millions of modules: a 64th of a twip
        // (far below any device's dot) in 32 bits each, half of QRectF's doubles.
        *m_diario << qint32(grados) << x << y << qint32(r.size());
        const auto fijo = [](double v) { return static_cast<qint32>(std::lround(v * 64)); };
        for (const QRectF& q : r)
            *m_diario << fijo(q.x()) << fijo(q.y()) << fijo(q.width()) << fijo(q.height());
    }
    intentar([&] {
        abrir();
        // As ImpresoraPintor: the frame turned about its origin, in device units.
        Matriz m;
        m.trasladar(px(x), px(y));
        m.girar(-grados);
        std::vector<QRectF> enPx;
        enPx.reserve(r.size());
        for (const QRectF& q : r)
            enPx.emplace_back(px(q.x()), px(q.y()), px(q.width()), px(q.height()));
        m_escritor->rectangulos(enPx, m, RgbDeBgr(m_color));
    });
}

void ImpresoraPdfPropia::pintar(const QString& texto, double x, double y, int grados) {
    if (texto.isEmpty())
        return;
    const FuenteLista& l = fuente();
    TamanoCara& t = tamano(l);
    const TextoFormado& f = m_escritor->formar(t, texto);
    // The painter's transformation and the baseline's start, as
    // ImpresoraPintor::pintar and PintarTexto set them.
    const QPointF esquina(px(x), px(y));
    Matriz m;
    QPointF origen(0, l.m.ascenso);
    if (l.escala == 1 && grados == 0) {
        origen += esquina;
    } else {
        m.trasladar(esquina.x(), esquina.y());
        if (l.escala != 1)
            m.escalar(l.escala, l.escala);
        if (grados != 0)
            m.girar(-grados);
    }
    const EscritorPdf::Rgb color = RgbDeBgr(m_color);
    m_escritor->texto(t, f, m, origen, color, EscritorPdf::CursivaSintetica(t),
                      EscritorPdf::NegritaSintetica(t) ? 0.5 * l.m.grosor : 0);
    if (!m_fuente.subrayado && !m_fuente.tachado)
        return;
    // Underline and strike-out as QPainter draws a text item's decoration.
    const double x1 = std::floor(origen.x());
    const double x2 = std::floor(origen.x() + f.ancho / 64.0);
    const double grosor = l.m.grosor * l.escala;
    if (m_fuente.subrayado) {
        double ajuste = std::ceil(l.m.subrayado) + 0.5;
        if (l.m.subrayado <= l.m.descenso)
            ajuste = std::min(ajuste, l.m.descenso - 0.5);
        const double yl = origen.y() + ajuste;
        m_escritor->linea(m.map(QPointF(x1, yl)), m.map(QPointF(x2, yl)), grosor, false, color);
    }
    if (m_fuente.tachado) {
        const double yl = origen.y() - l.m.ascenso / 3.0;
        m_escritor->linea(m.map(QPointF(x1, yl)), m.map(QPointF(x2, yl)), grosor, false, color);
    }
}
