#include "LecturaPagina.h"

#include "EsperadoTirada.h"

#include "core/calibracion/DianasEscaneo.h"
#include "core/puertos/LectorCodigos.h"
#include "core/puertos/LectorDigitos.h"
#include "core/trabajo/Unidades.h"

#include <QHash>
#include <algorithm>
#include <array>
#include <cmath>

namespace {
constexpr double kMmPorPulgada = 25.4;
// How far from where the sheet puts it a box is first looked for, mm: a
// feeder's shift plus a turn of a few degrees over half a sheet.
constexpr double kBusqueda = 8;
// Around a box once the page is placed, mm.
constexpr double kHolgura = 1;
// A page whose fit misses a found box by more than this is taken as shifted only, mm.
constexpr double kMaxResiduo = 1.5;
// Ink is this much darker than the paper (0-255).
constexpr int kContraste = 60;

// The paper's gray: a bright percentile, so that ink and noise do not move it.
int Papel(const QImage& gris) {
    std::array<int, 256> h{};
    const int paso =
        std::max(1, static_cast<int>(std::sqrt(double(gris.width()) * gris.height() / 40000)));
    int n = 0;
    for (int y = 0; y < gris.height(); y += paso) {
        const uchar* fila = gris.constScanLine(y);
        for (int x = 0; x < gris.width(); x += paso, ++n)
            ++h[fila[x]];
    }
    int acumulado = 0;
    for (int v = 0; v < 256; ++v)
        if ((acumulado += h[static_cast<size_t>(v)]) >= n * 8 / 10)
            return v;
    return 255;
}

// The share of the picture that is ink.
double Entintado(const QImage& gris, int umbral) {
    const int paso = std::max(1, gris.width() / 400);
    qint64 n = 0, tinta = 0;
    for (int y = 0; y < gris.height(); y += paso) {
        const uchar* fila = gris.constScanLine(y);
        for (int x = 0; x < gris.width(); x += paso, ++n)
            tinta += fila[x] < umbral;
    }
    return n ? double(tinta) / double(n) : 0;
}

double Distancia(const QRectF& r, QPointF p) {
    const double dx = std::max({r.left() - p.x(), 0.0, p.x() - r.right()});
    const double dy = std::max({r.top() - p.y(), 0.0, p.y() - r.bottom()});
    return std::hypot(dx, dy);
}

double Mediana(std::vector<double> v) {
    std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

// `imagen` no larger than `lado` on either side, its proportions kept.
QImage Reducida(const QImage& imagen, int lado) {
    if (imagen.isNull() || (imagen.width() <= lado && imagen.height() <= lado))
        return imagen;
    return imagen.scaled(lado, lado, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

QRectF Llevar(const escaneo::Afin& f, const QRectF& r) {
    const QPolygonF p{f(r.topLeft()), f(r.topRight()), f(r.bottomRight()), f(r.bottomLeft())};
    return p.boundingRect();
}
} // namespace

namespace lectura {

// Cells of about 0.4 mm hold ink or not; cells of one line (gaps between
// characters up to 1.2 mm) are joined; the block nearest `cerca` wins.
std::optional<QRectF> TintaCerca(const QImage& gris, QPointF cerca, double pixelesPorMm) {
    if (gris.isNull() || pixelesPorMm <= 0)
        return std::nullopt;
    const int papel = Papel(gris);
    if (papel < 2 * kContraste)
        return std::nullopt; // a dark crop: no paper to tell ink from
    const int umbral = papel - kContraste;
    const int celda = std::max(1, static_cast<int>(std::lround(pixelesPorMm * 0.4)));
    const int ancho = (gris.width() + celda - 1) / celda,
              alto = (gris.height() + celda - 1) / celda;
    std::vector<int> cuenta(static_cast<size_t>(ancho) * alto, 0);
    for (int y = 0; y < gris.height(); ++y) {
        const uchar* fila = gris.constScanLine(y);
        for (int x = 0; x < gris.width(); ++x)
            if (fila[x] < umbral)
                ++cuenta[static_cast<size_t>(y / celda) * ancho + x / celda];
    }
    const int minimo = std::max(2, celda * celda / 12);
    const int hueco = std::max(1, static_cast<int>(std::ceil(1.2 * pixelesPorMm / celda)));
    std::vector<int> marca(cuenta.size(), -1);
    std::optional<QRectF> mejor;
    double mejorDistancia = 0;
    std::vector<int> pila;
    for (size_t i = 0; i < cuenta.size(); ++i) {
        if (cuenta[i] < minimo || marca[i] >= 0)
            continue;
        QRect caja(static_cast<int>(i % ancho), static_cast<int>(i / ancho), 1, 1);
        marca[i] = 1;
        pila.assign(1, static_cast<int>(i));
        while (!pila.empty()) {
            const int c = pila.back();
            pila.pop_back();
            const int cx = c % ancho, cy = c / ancho;
            caja |= QRect(cx, cy, 1, 1);
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -hueco; dx <= hueco; ++dx) {
                    const int x = cx + dx, y = cy + dy;
                    if (x < 0 || y < 0 || x >= ancho || y >= alto)
                        continue;
                    const size_t j = static_cast<size_t>(y) * ancho + x;
                    if (cuenta[j] >= minimo && marca[j] < 0) {
                        marca[j] = 1;
                        pila.push_back(static_cast<int>(j));
                    }
                }
        }
        const QRectF r(caja.x() * celda, caja.y() * celda, caja.width() * celda,
                       caja.height() * celda);
        if (r.height() < 0.8 * pixelesPorMm)
            continue; // a speck or a rule, not a line of digits
        const double d = Distancia(r, cerca);
        if (!mejor || d < mejorDistancia) {
            mejor = r & QRectF(gris.rect());
            mejorDistancia = d;
        }
    }
    return mejor;
}

} // namespace lectura

struct LecturaPagina::Intento {
    int vuelta = 0;
    std::vector<QString> leidos;  // one per checked box
    std::vector<QImage> recortes; // where each was read
    QHash<qint64, int> votos;     // sheet place: boxes that read as it printed
    qint64 lugar = -1;
    int mejores = 0;
};

LecturaPagina::LecturaPagina(const TiradaEsperada& tirada, QSizeF hoja,
                             const LectorCodigos& codigos, LectorDigitos& digitos)
    : m_tirada(tirada), m_hoja(hoja), m_codigos(codigos), m_digitos(digitos) {}

PaginaLeida LecturaPagina::leer(const QImage& escaneo, double ppp, const QString& nombre) {
    PaginaLeida p = leerHoja(escaneo, ppp, nombre);
    if (!p.lugar && !escaneo.isNull())
        p.miniatura = Reducida(escaneo, kMaxMiniatura).convertToFormat(QImage::Format_Grayscale8);
    return p;
}

PaginaLeida LecturaPagina::leerHoja(const QImage& escaneo, double ppp, const QString& nombre) {
    PaginaLeida p;
    p.nombre = nombre;
    if (escaneo.isNull() || escaneo.width() < 16 || escaneo.height() < 16) {
        p.error = QStringLiteral("la imagen está vacía o es demasiado pequeña para ser una hoja.");
        return p;
    }
    const QImage gris = escaneo.convertToFormat(QImage::Format_Grayscale8);
    const double escala = ppp > 0 ? ppp / kTwipsPorPulgada : gris.width() / m_hoja.width();
    // A ticket may lie small on a large glass; a sheet four times the scan is
    // a resolution the file gets wrong.
    if (!(escala > 0) || m_hoja.width() * escala > 4 * gris.width() ||
        m_hoja.width() * escala < gris.width() / 20.0) {
        p.error = QStringLiteral("la imagen no tiene el tamaño de una hoja del trabajo a %1 ppp.")
                      .arg(std::lround(ppp));
        return p;
    }
    const int papel = Papel(gris);
    const double tinta = Entintado(gris, papel - kContraste);
    if (papel < 2 * kContraste || tinta > 0.5) {
        p.error = QStringLiteral("la página está negra o casi negra.");
        return p;
    }
    if (tinta == 0) {
        p.error = QStringLiteral("la página está en blanco.");
        return p;
    }
    Intento mejor = intentar(gris, escala, {0, 0});
    if (mejor.mejores == 0) {
        // Upside down: the sheet's corner lies at the glass's far corner.
        const QImage vuelta = gris.mirrored(true, true);
        const QPointF origen(gris.width() - m_hoja.width() * escala,
                             gris.height() - m_hoja.height() * escala);
        Intento otro = intentar(vuelta, escala, origen);
        otro.vuelta = 180;
        if (otro.mejores > 0)
            mejor = std::move(otro);
    }
    p = juzgar(mejor, nombre);
    if (!p.error.isEmpty())
        p.error.insert(
            p.error.size() - 1,
            QStringLiteral(" (leída a %1 ppp)").arg(std::lround(escala * kTwipsPorPulgada)));
    return p;
}

namespace {
// The sheet's twips to the scan's pixels: the nominal map moved by the found
// boxes' median shift, or fitted to them (turn and scale too) when they
// agree with a fit to within kMaxResiduo.
escaneo::Afin Ajustar(escaneo::Afin nominal, const std::vector<QPointF>& de,
                      const std::vector<QPointF>& a, double pixelesPorMm) {
    if (de.empty())
        return nominal;
    std::vector<double> dx, dy;
    for (size_t i = 0; i < de.size(); ++i) {
        const QPointF d = a[i] - nominal(de[i]);
        dx.push_back(d.x());
        dy.push_back(d.y());
    }
    nominal.c += Mediana(dx);
    nominal.f += Mediana(dy);
    if (de.size() < 3)
        return nominal;
    const auto afin = escaneo::AjustarAfin(de, a);
    if (!afin)
        return nominal;
    for (size_t i = 0; i < de.size(); ++i) {
        const QPointF d = (*afin)(de[i]) - a[i];
        if (std::hypot(d.x(), d.y()) > kMaxResiduo * pixelesPorMm)
            return nominal;
    }
    return *afin;
}

QRect Ventana(const QRectF& caja, double margen, const QImage& gris) {
    return caja.adjusted(-margen, -margen, margen, margen).toAlignedRect() & gris.rect();
}
} // namespace

LecturaPagina::Intento LecturaPagina::intentar(const QImage& gris, double escala, QPointF origen) {
    const std::vector<LugarCasilla>& lugares = m_tirada.lugares();
    const double ppmm = escala * kTwipsPorPulgada / kMmPorPulgada;
    const escaneo::Afin nominal{escala, 0, origen.x(), 0, escala, origen.y()};
    Intento r;
    r.leidos.resize(lugares.size());
    r.recortes.resize(lugares.size());
    // First the boxes are looked for around where the sheet puts them.
    std::vector<QPointF> de, a;
    for (size_t i = 0; i < lugares.size(); ++i) {
        const LugarCasilla& l = lugares[i];
        const QRectF caja = Llevar(nominal, l.rect);
        const QRect ventana = Ventana(caja, kBusqueda * ppmm, gris);
        if (ventana.isEmpty())
            continue;
        const QImage recorte = gris.copy(ventana);
        if (l.codigo) {
            const Cuadro& c = m_tirada.cuadros()[static_cast<size_t>(l.slot)];
            // Only where the symbol lies: the read that counts is made once the
            // page is placed, where no neighbour's symbol is in the crop.
            if (const auto leido = m_codigos.leer(recorte, c.Codigo.simbologia)) {
                de.push_back(l.simbolo.center());
                a.push_back(leido->lugar.boundingRect().center() + ventana.topLeft());
            }
        } else if (const auto t = lectura::TintaCerca(
                       recorte, QPointF(caja.left(), caja.center().y()) - ventana.topLeft(),
                       ppmm)) {
            de.push_back(QPointF(l.rect.left(), l.rect.center().y()));
            a.push_back(QPointF(t->left(), t->center().y()) + ventana.topLeft());
        }
    }
    // Then each is read where the placed page puts it.
    const escaneo::Afin ajuste = Ajustar(nominal, de, a, ppmm);
    for (size_t i = 0; i < lugares.size(); ++i) {
        const LugarCasilla& l = lugares[i];
        const Cuadro& c = m_tirada.cuadros()[static_cast<size_t>(l.slot)];
        const QRect ventana = Ventana(Llevar(ajuste, l.rect), kHolgura * ppmm, gris);
        if (ventana.isEmpty())
            continue;
        const QImage recorte = gris.copy(ventana);
        r.recortes[i] = recorte;
        if (l.codigo) {
            if (const auto leido = m_codigos.leer(recorte, c.Codigo.simbologia))
                r.leidos[i] = leido->texto;
        } else if (lectura::TintaCerca(recorte, {}, ppmm)) {
            r.leidos[i] = m_digitos.leer(recorte);
        }
    }
    for (size_t i = 0; i < lugares.size(); ++i) {
        if (r.leidos[i].isEmpty())
            continue;
        const QString clave = TiradaEsperada::Clave(r.leidos[i], lugares[i].codigo);
        for (qint64 lugar : m_tirada.conValor(static_cast<int>(i), clave)) {
            const int v = ++r.votos[lugar];
            if (v > r.mejores || (v == r.mejores && lugar < r.lugar)) {
                r.mejores = v;
                r.lugar = lugar;
            }
        }
    }
    return r;
}

PaginaLeida LecturaPagina::juzgar(const Intento& intento, const QString& nombre) {
    PaginaLeida p;
    p.nombre = nombre;
    p.vuelta = intento.vuelta;
    const std::vector<LugarCasilla>& lugares = m_tirada.lugares();
    const std::optional<HojaEsperada> h =
        intento.mejores > 0 ? m_tirada.hoja(intento.lugar) : std::nullopt;
    bool bienFormado = false;
    for (size_t i = 0; i < lugares.size(); ++i) {
        const Cuadro& c = m_tirada.cuadros()[static_cast<size_t>(lugares[i].slot)];
        const QString& leido = intento.leidos[i];
        const CasillaEsperada* e = h ? &h->casillas[i] : nullptr;
        Comprobacion k = lugares[i].codigo ? CompararCodigo(c, leido, e ? e->codigo : QString())
                                           : CompararTexto(c, leido, e ? e->texto : QString());
        k.leido = leido;
        if (k.veredicto != Veredicto::Correcto)
            k.recorte = Reducida(intento.recortes[i], kMaxRecorte);
        bienFormado = bienFormado || (lugares[i].codigo ? !leido.isEmpty()
                                                        : NumeroBienFormado(c, leido).has_value());
        p.casillas.push_back(std::move(k));
    }
    if (h) {
        p.lugar = h->lugar;
    } else {
        p.casillas.clear();
        p.ajena = bienFormado;
        if (!bienFormado)
            p.error = QStringLiteral("no se leyó ningún número en la página.");
    }
    return p;
}
