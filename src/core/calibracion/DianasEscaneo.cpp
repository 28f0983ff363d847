/*
 * Finds the test page's round targets and the paper's edges in a gray scan. Manchas shrinks the
 * picture to about four pixels per millimetre, splits ink from paper with one Otsu threshold,
 * walks each dark component and keeps the disc-shaped ones. Identificar then tries each pair of
 * blots as a corner target and its cue, predicts the other three corners, and keeps the pairing
 * that misses least. CentroFino refines each centre on the full picture, and AjustarAfin fits an
 * affine map by least squares. Borde casts profiles across a page edge through such a map and fits
 * a robust line to the transitions.
 */
#include "DianasEscaneo.h"

#include "core/calibracion/MedicionEscaneo.h"

#include <QLineF>
#include <QtMath>
#include <algorithm>
#include <array>
#include <cmath>

namespace escaneo {
namespace {

// Solves the 3x3 system m v = r; false when m is singular.
bool Resolver3(std::array<std::array<double, 3>, 3> m, std::array<double, 3> r,
               std::array<double, 3>& v) {
    // Cofactor expansion along the first row. The loop below applies Cramer's rule: each unknown
    // is the determinant of m with that column replaced by r, divided by det(m). m arrives by
    // value, so each mc is an independent copy.
    const auto det = [](const std::array<std::array<double, 3>, 3>& a) {
        return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
               a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
               a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
    };
    const double d = det(m);
    // A near-zero determinant counts as singular. In AjustarAfin this happens when the source
    // points are collinear or coincide.
    if (std::fabs(d) < 1e-12)
        return false;
    for (int c = 0; c < 3; ++c) {
        auto mc = m;
        for (int f = 0; f < 3; ++f)
            mc[f][c] = r[f];
        v[c] = det(mc) / d;
    }
    return true;
}

// Gray level at (x, y) between pixel centres; -1 outside the picture.
double Muestra(const QImage& g, double x, double y) {
    // Pixel centres sit at i + 0.5, so subtracting 0.5 turns the coordinate into an index. For
    // example, x = 10.75 gives fx 10.25, x0 10 and tx 0.25: three quarters of pixel 10 and a
    // quarter of pixel 11.
    const double fx = x - 0.5, fy = y - 0.5;
    const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
    // Both x0 + 1 and y0 + 1 must exist, so points within half a pixel of the picture's border
    // also count as outside. The row pointers read one byte per pixel, as Format_Grayscale8 stores
    // them.
    if (x0 < 0 || y0 < 0 || x0 + 1 >= g.width() || y0 + 1 >= g.height())
        return -1;
    const double tx = fx - x0, ty = fy - y0;
    const uchar* a = g.constScanLine(y0) + x0;
    const uchar* b = g.constScanLine(y0 + 1) + x0;
    return (a[0] * (1 - tx) + a[1] * tx) * (1 - ty) + (b[0] * (1 - tx) + b[1] * tx) * ty;
}

// The average of each k x k block.
QImage Reducir(const QImage& g, int k) {
    if (k <= 1)
        return g;
    // Integer division drops any right or bottom remainder that does not fill a whole block. For
    // example, 1001 columns with k 4 give 250 columns, and the last source column is never read.
    QImage r(g.width() / k, g.height() / k, QImage::Format_Grayscale8);
    std::vector<int> suma(r.width());
    for (int y = 0; y < r.height(); ++y) {
        std::fill(suma.begin(), suma.end(), 0);
        for (int j = 0; j < k; ++j) {
            const uchar* l = g.constScanLine(y * k + j);
            for (int x = 0; x < r.width(); ++x)
                for (int i = 0; i < k; ++i)
                    suma[x] += l[x * k + i];
        }
        uchar* o = r.scanLine(y);
        for (int x = 0; x < r.width(); ++x)
            o[x] = static_cast<uchar>(suma[x] / (k * k));
    }
    return r;
}

// Otsu's threshold: the gray level that best splits ink from paper.
int Umbral(const QImage& g) {
    std::array<double, 256> h{};
    for (int y = 0; y < g.height(); ++y) {
        const uchar* l = g.constScanLine(y);
        for (int x = 0; x < g.width(); ++x)
            ++h[l[x]];
    }
    double total = 0, sumaTotal = 0;
    for (int i = 0; i < 256; ++i) {
        total += h[i];
        sumaTotal += i * h[i];
    }
    double peso = 0, suma = 0, mejor = -1;
    int umbral = 128;
    // For each level i, class 0 holds levels 0..i and class 1 the rest. The level maximising
    // count0·count1·(mean0 − mean1)² is kept. Levels where one class is empty are skipped. When
    // every pixel has the same level, no split is possible and the default 128 is returned.
    for (int i = 0; i < 256; ++i) {
        peso += h[i];
        suma += i * h[i];
        if (peso == 0 || peso == total)
            continue;
        const double m0 = suma / peso, m1 = (sumaTotal - suma) / (total - peso);
        const double entre = peso * (total - peso) * (m0 - m1) * (m0 - m1);
        if (entre > mejor) {
            mejor = entre;
            umbral = i;
        }
    }
    return umbral;
}

// A connected dark region in the reduced picture: its pixel count, the sums of its x and y for the
// centroid, its bounding box, and whether it touches the picture's frame.
struct Componente {
    qint64 area = 0, sx = 0, sy = 0;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool borde = false;
};

// The dark component at (x, y), marked in `visto` as it is walked.
Componente Recorrer(const QImage& r, int umbral, std::vector<uchar>& visto, int x, int y) {
    // Flood fill with an explicit stack of flat indices (y·w + x), so a large region does not
    // deepen the call stack. Pixels are marked when pushed, so none is pushed twice. Only the four
    // orthogonal neighbours join, and dark means strictly below the threshold, as in Manchas. The
    // caller must pass a dark pixel not yet seen.
    const int w = r.width(), h = r.height();
    Componente c{0, 0, 0, x, y, x, y, false};
    std::vector<int> pila{y * w + x};
    visto[y * w + x] = 1;
    while (!pila.empty()) {
        const int p = pila.back();
        pila.pop_back();
        const int px = p % w, py = p / w;
        ++c.area;
        c.sx += px;
        c.sy += py;
        c.x0 = std::min(c.x0, px), c.x1 = std::max(c.x1, px);
        c.y0 = std::min(c.y0, py), c.y1 = std::max(c.y1, py);
        // A region touching the frame may be cut off, so EsDisco rejects it.
        c.borde = c.borde || px == 0 || py == 0 || px == w - 1 || py == h - 1;
        const int vecinos[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (const auto& v : vecinos) {
            const int nx = px + v[0], ny = py + v[1];
            if (nx < 0 || ny < 0 || nx >= w || ny >= h || visto[ny * w + nx])
                continue;
            if (r.constScanLine(ny)[nx] >= umbral)
                continue;
            visto[ny * w + nx] = 1;
            pila.push_back(ny * w + nx);
        }
    }
    return c;
}

// A filled disc: about as wide as high, filling about pi/4 of its box.
bool EsDisco(const Componente& c) {
    // A disc fills π/4 ≈ 0.785 of its bounding square. For example, a disc 10 pixels across covers
    // about 79 of the box's 100 pixels. The 0.55–0.95 fill window and the 0.67–1.5 aspect window
    // leave room for pixelation and soft edges. Regions under 3 pixels either way are treated as
    // specks.
    const int w = c.x1 - c.x0 + 1, h = c.y1 - c.y0 + 1;
    if (c.borde || w < 3 || h < 3)
        return false;
    const double aspecto = double(w) / h;
    const double lleno = double(c.area) / (double(w) * h);
    return aspecto > 0.67 && aspecto < 1.5 && lleno > 0.55 && lleno < 0.95;
}

} // namespace

// Builds the normal equations. With f = (x, y, 1) per source point, m = Σ f·fᵀ, and rx, ry sum f
// times the target's x and y. Solving m·v = r gives the rows (a, b, c) and (d, e, f) that minimise
// the squared miss, each axis independently; both solves share m because the sources are the same.
// Fewer than three pairs, unequal lengths or a singular m give nothing.
std::optional<Afin> AjustarAfin(const std::vector<QPointF>& de, const std::vector<QPointF>& a) {
    if (de.size() < 3 || de.size() != a.size())
        return std::nullopt;
    std::array<std::array<double, 3>, 3> m{};
    std::array<double, 3> rx{}, ry{};
    for (size_t i = 0; i < de.size(); ++i) {
        const std::array<double, 3> f = {de[i].x(), de[i].y(), 1};
        for (int j = 0; j < 3; ++j) {
            for (int k = 0; k < 3; ++k)
                m[j][k] += f[j] * f[k];
            rx[j] += f[j] * a[i].x();
            ry[j] += f[j] * a[i].y();
        }
    }
    std::array<double, 3> vx{}, vy{};
    if (!Resolver3(m, rx, vx) || !Resolver3(m, ry, vy))
        return std::nullopt;
    return Afin{vx[0], vx[1], vx[2], vy[0], vy[1], vy[2]};
}

std::vector<Mancha> Manchas(const QImage& gris, double pixelesPorMm) {
    // k is the block size that brings the scan to about 4 pixels per millimetre. For example, at
    // 300 dpi (11.81 px/mm) k = int(2.95) = 2, leaving about 5.9 px/mm. Below 8 px/mm k is 1 and
    // the picture is used unreduced.
    const int k = std::max(1, static_cast<int>(pixelesPorMm / 4));
    const QImage r = Reducir(gris, k);
    // One global threshold, taken from the reduced picture, serves every region.
    const int umbral = Umbral(r);
    std::vector<uchar> visto(size_t(r.width()) * r.height(), 0);
    std::vector<Mancha> manchas;
    // A region covering more than a fiftieth of the reduced picture is skipped before the shape
    // test. It is still walked by Recorrer, so its pixels are marked as seen and never revisited.
    const qint64 maxArea = qint64(r.width()) * r.height() / 50;
    for (int y = 0; y < r.height(); ++y) {
        const uchar* l = r.constScanLine(y);
        for (int x = 0; x < r.width(); ++x) {
            if (visto[size_t(y) * r.width() + x] || l[x] >= umbral)
                continue;
            const Componente c = Recorrer(r, umbral, visto, x, y);
            if (c.area > maxArea || !EsDisco(c))
                continue;
            // The centroid is in reduced pixels: adding 0.5 moves it to the pixel-centre
            // convention, and multiplying by k returns it to full size. For example, column 10
            // with k 2 gives 21, the centre of full pixels 20 and 21. The area is scaled by k² in
            // the same way.
            const QPointF centro((double(c.sx) / c.area + 0.5) * k,
                                 (double(c.sy) / c.area + 0.5) * k);
            manchas.push_back({centro, double(c.area) * k * k});
        }
    }
    // The pattern is looked for among pairs of blots: a picture of thousands
    // of specks keeps only its largest, which the targets are among.
    constexpr size_t kMaxManchas = 3000;
    if (manchas.size() > kMaxManchas) {
        // nth_element only partitions, so the 3000 largest blots come out in no particular order.
        std::nth_element(manchas.begin(), manchas.begin() + kMaxManchas, manchas.end(),
                         [](const Mancha& a, const Mancha& b) { return a.area > b.area; });
        manchas.resize(kMaxManchas);
    }
    return manchas;
}

// Three passes refine the centre. Each pass takes a square window of half-width 1.8·radio + 3
// around the current estimate and reads paper and ink as the 85th and 5th percentiles of its
// histogram. It then computes an ink-weighted centroid, where the weight rises linearly from 0 at
// 15 % of the step below paper to 1 at 85 %. For example, with paper 230 and ink 30, level 200
// weighs 0, 130 weighs 0.5 and 60 weighs 1. Edge pixels partly covered by the disc count partly,
// and each pass recentres the window.
QPointF CentroFino(const QImage& g, QPointF cerca, double radio) {
    const double medio = radio * 1.8 + 3;
    QPointF centro = cerca;
    for (int vuelta = 0; vuelta < 3; ++vuelta) {
        const int x0 = std::max(0, int(centro.x() - medio)),
                  x1 = std::min(g.width() - 1, int(centro.x() + medio));
        const int y0 = std::max(0, int(centro.y() - medio)),
                  y1 = std::min(g.height() - 1, int(centro.y() + medio));
        std::array<int, 256> h{};
        int n = 0;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x, ++n)
                ++h[g.constScanLine(y)[x]];
        // Returns the first level whose cumulative count reaches the fraction p of the window's n
        // pixels.
        const auto percentil = [&](double p) {
            int acumulado = 0;
            for (int i = 0; i < 256; ++i)
                if ((acumulado += h[i]) >= p * n)
                    return i;
            return 255;
        };
        const double papel = percentil(0.85), tinta = percentil(0.05);
        const double salto = papel - tinta;
        // Fewer than 20 levels between ink and paper means no disc stands out in the window, so
        // the estimate so far is kept. The same holds when no pixel gets any weight.
        if (salto < 20)
            return centro;
        double sw = 0, sx = 0, sy = 0;
        for (int y = y0; y <= y1; ++y) {
            const uchar* l = g.constScanLine(y);
            for (int x = x0; x <= x1; ++x) {
                const double w =
                    std::clamp((papel - l[x] - 0.15 * salto) / (0.7 * salto), 0.0, 1.0);
                sw += w, sx += w * (x + 0.5), sy += w * (y + 0.5);
            }
        }
        if (sw <= 0)
            return centro;
        centro = QPointF(sx / sw, sy / sw);
    }
    return centro;
}

namespace {
// The nearest blot to `p` within `tolerancia` pixels whose area is within
// the range asked; -1 when none.
int Cercana(const std::vector<Mancha>& m, QPointF p, double tolerancia, double areaMin,
            double areaMax) {
    // Starting the best distance at the tolerance ignores blots at or beyond it. On equal
    // distances the first blot found is kept.
    int mejor = -1;
    double dMejor = tolerancia;
    for (size_t i = 0; i < m.size(); ++i) {
        const double d = QLineF(m[i].centro, p).length();
        if (d < dMejor && m[i].area >= areaMin && m[i].area <= areaMax) {
            dMejor = d;
            mejor = int(i);
        }
    }
    return mejor;
}
} // namespace

// Tries every ordered pair, with guia as the cue and t as the first corner target. Their area
// ratio must fall within 0.5–1.8 of the squared radius ratio. Their distance, divided by
// kSeparacion, gives pixels per mm, and t's area must match the disc that scale predicts. The
// other three corners are then predicted and each is matched to the nearest similar-sized blot
// within 8 mm. A candidate needs all three, and the smallest summed miss wins. The work grows with
// the square of the blot count.
std::optional<Dianas> Identificar(const std::vector<Mancha>& m, const PatronPrueba& patron,
                                  int* halladas) {
    const auto centros = patron.centros();
    // Corner 1 lies along the page's x axis from corner 0 and corner 3 along its y axis, so these
    // spans are the pattern's width and height in mm.
    const double anchoMm = centros[1].x() - centros[0].x(),
                 altoMm = centros[3].y() - centros[0].y();
    // Areas grow with the square of the radius, so this is the cue-to-target area ratio the
    // printed pattern implies.
    const double razon = std::pow(PatronPrueba::kRadioGuia / PatronPrueba::kRadio, 2);
    std::optional<Dianas> mejor;
    double errorMejor = 1e300;
    int vistas = std::min<int>(1, int(m.size()));
    for (const Mancha& guia : m) {
        for (const Mancha& t : m) {
            const double d = QLineF(t.centro, guia.centro).length();
            if (d <= 0 || guia.area < t.area * razon * 0.5 || guia.area > t.area * razon * 1.8)
                continue;
            const double porMm = d / PatronPrueba::kSeparacion;
            const double esperada = M_PI * std::pow(PatronPrueba::kRadio * porMm, 2);
            if (t.area < esperada * 0.5 || t.area > esperada * 1.6)
                continue;
            // u, from the corner to the cue, is taken as the page's x direction, and v is u turned
            // a quarter. aPixel maps a page offset from corner 0 along them at porMm.
            const QPointF u = (guia.centro - t.centro) / d, v(-u.y(), u.x());
            const auto aPixel = [&](QPointF mm) {
                const QPointF r = mm - centros[0];
                return t.centro + (u * r.x() + v * r.y()) * porMm;
            };
            // Five slots in the pattern's order: slot 0 is this corner and slot 4 the cue. Both
            // are counted as found from the start.
            Dianas di{{t.centro, {}, {}, {}, guia.centro}, porMm, 0};
            int encontradas = 2;
            double error = 0;
            for (int i = 1; i < 4; ++i) {
                const QPointF previsto = aPixel(centros[i]);
                const int j = Cercana(m, previsto, 8 * porMm, t.area * 0.5, t.area * 1.6);
                if (j < 0)
                    continue;
                di.centros[i] = m[j].centro;
                error += QLineF(previsto, m[j].centro).length();
                ++encontradas;
            }
            // vistas keeps the best partial count over all pairs, so the caller can say how many
            // targets were seen when none fits whole.
            vistas = std::max(vistas, encontradas);
            if (encontradas < 5 || error >= errorMejor)
                continue;
            errorMejor = error;
            // The scale is recomputed from the matched corners over the pattern's full width and
            // height, averaging both. This replaces the estimate from the shorter corner-to-cue
            // distance.
            di.pixelesPorMm = (QLineF(di.centros[0], di.centros[1]).length() / anchoMm +
                               QLineF(di.centros[0], di.centros[3]).length() / altoMm) /
                              2;
            const double angulo = qRadiansToDegrees(std::atan2(u.y(), u.x()));
            // The page's turn is rounded to the nearest quarter in image coordinates, where y
            // points down. For example, u at −88° gives lround(−0.98) = −1, so −90 + 360 = 270.
            di.vuelta = (int(std::lround(angulo / 90)) * 90 + 360) % 360;
            mejor = di;
        }
    }
    if (halladas)
        *halladas = mejor ? 5 : vistas;
    return mejor;
}

namespace {
// Where a profile from `de` to `a` (pixels, inside the paper to outside) leaves
// the paper: the first fall to half-way between paper and what lies beyond.
// When the profile leaves the scan still on paper, `salio` is set and the
// scan's edge is returned.
std::optional<QPointF> Transicion(const QImage& g, QPointF de, QPointF a, bool& salio) {
    // Samples every half pixel: n is twice the length in pixels. A profile under 10 pixels long,
    // or one that leaves the picture before 20 samples, gives nothing.
    salio = false;
    const double largo = QLineF(de, a).length();
    const int n = int(largo * 2);
    if (n < 20)
        return std::nullopt;
    const QPointF paso = (a - de) / n;
    std::vector<double> s;
    for (int i = 0; i <= n; ++i) {
        const double v = Muestra(g, de.x() + paso.x() * i, de.y() + paso.y() * i);
        if (v < 0) {
            salio = true;
            break;
        }
        s.push_back(v);
    }
    if (s.size() < 20)
        return std::nullopt;
    // A five-sample moving average, narrower at the ends, smooths scanner noise before the levels
    // are judged.
    std::vector<double> liso(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        double suma = 0;
        int c = 0;
        for (size_t j = i >= 2 ? i - 2 : 0; j <= std::min(s.size() - 1, i + 2); ++j, ++c)
            suma += s[j];
        liso[i] = suma / c;
    }
    const auto mediana = [](std::vector<double> v) {
        std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
        return v[v.size() / 2];
    };
    // Paper is the median of the first fifth of the profile and background the median of the last
    // fifth. A step of at least 25 levels is required before any crossing is looked for.
    const size_t quinto = liso.size() / 5;
    const double papel = mediana({liso.begin(), liso.begin() + quinto});
    const double fondo = mediana({liso.end() - quinto, liso.end()});
    const double salto = papel - fondo;
    if (salto >= 25) {
        const double nivel = papel - salto / 2;
        for (size_t i = 1; i < liso.size(); ++i) {
            if (liso[i] >= nivel)
                continue;
            // Linear interpolation between the last sample above the half-way level and the first
            // below it. For example, 150 then 100 around level 130 gives t = i − 1 + 20/50 = i −
            // 0.6. A real step found before the scan's end clears salio.
            const double t = i - 1 + (liso[i - 1] - nivel) / (liso[i - 1] - liso[i]);
            salio = false;
            return de + paso * t;
        }
    }
    // No step was found but the profile left the picture. cortar finds, in step units, the nearest
    // positive crossing of each side of the picture's rectangle below n, and that point is
    // returned.
    if (!salio)
        return std::nullopt;
    // The scan's own edge: where the profile crosses its rectangle.
    double t = n;
    const QPointF d = a - de;
    const auto cortar = [&](double origen, double delta, double limite) {
        if (delta != 0) {
            const double c = (limite - origen) / delta * n;
            if (c > 0 && c < t)
                t = c;
        }
    };
    cortar(de.x(), d.x(), 0), cortar(de.x(), d.x(), g.width());
    cortar(de.y(), d.y(), 0), cortar(de.y(), d.y(), g.height());
    return de + paso * t;
}

// The straight line through `p` with the least squared distance, the
// points further than a pixel or three spreads from it left out.
std::optional<Recta> Recto(std::vector<QPointF> p) {
    // Total-least-squares line: the centroid, then the direction of greatest spread, at angle
    // ½·atan2(2·sxy, sxx − syy). Perpendicular distances are compared with three robust standard
    // deviations, 1.4826 times their median and never under one pixel. Points beyond are dropped
    // and the fit repeated. A pass that drops nothing returns the line. Fewer than 8 points, or
    // points still being dropped on the third pass, give nothing.
    for (int vuelta = 0; vuelta < 3; ++vuelta) {
        if (p.size() < 8)
            return std::nullopt;
        QPointF c;
        for (const QPointF& q : p)
            c += q;
        c /= double(p.size());
        double sxx = 0, syy = 0, sxy = 0;
        for (const QPointF& q : p) {
            const QPointF r = q - c;
            sxx += r.x() * r.x(), syy += r.y() * r.y(), sxy += r.x() * r.y();
        }
        const double ang = 0.5 * std::atan2(2 * sxy, sxx - syy);
        const QPointF dir(std::cos(ang), std::sin(ang)), normal(-dir.y(), dir.x());
        std::vector<double> dist;
        for (const QPointF& q : p)
            dist.push_back(std::fabs(QPointF::dotProduct(q - c, normal)));
        std::vector<double> orden = dist;
        std::nth_element(orden.begin(), orden.begin() + orden.size() / 2, orden.end());
        const double limite = std::max(1.0, 3 * 1.4826 * orden[orden.size() / 2]);
        std::vector<QPointF> quedan;
        for (size_t i = 0; i < p.size(); ++i)
            if (dist[i] <= limite)
                quedan.push_back(p[i]);
        if (quedan.size() == p.size())
            return Recta{c, dir, false};
        p = std::move(quedan);
    }
    return std::nullopt;
}
} // namespace

std::optional<Recta> Borde(const QImage& g, const Afin& pagina, QPointF a, QPointF b,
                           QPointF haciaFuera, double dentro, double fuera) {
    const double largo = QLineF(a, b).length();
    // One profile about every 2 mm of page between a and b, and at least three. Each runs from
    // dentro mm inside to fuera mm outside, both ends mapped into pixels through pagina. Profiles
    // that found a real step go to bordes, and those that met only the scan's edge go to salidas.
    const int n = std::max(2, int(largo / 2));
    std::vector<QPointF> bordes, salidas;
    int perfiles = 0;
    for (int i = 0; i <= n; ++i) {
        const QPointF p = a + (b - a) * (double(i) / n);
        bool salio = false;
        const auto t =
            Transicion(g, pagina(p - haciaFuera * dentro), pagina(p + haciaFuera * fuera), salio);
        ++perfiles;
        if (!t)
            continue;
        (salio ? salidas : bordes).push_back(*t);
    }
    // Mostly cut by the scan's edge: the paper lay against the glass's edge,
    // if that edge is where a printer could have put the paper's (a scan
    // showing a white lid around a white sheet has no edge to measure from).
    if (salidas.size() * 2 > size_t(perfiles)) {
        auto r = Recto(salidas);
        if (!r)
            return std::nullopt;
        // The scan's edge stands in only if it lies within kMaxBordeEscaneo mm of where the page
        // puts this edge, measured at the segment's midpoint. The limit is converted with the
        // map's length for one mm along x; for example, 6 mm at 11.8 px/mm is about 71 pixels.
        const QPointF medio = pagina((a + b) / 2);
        const double porMm = QLineF(pagina(QPointF(0, 0)), pagina(QPointF(1, 0))).length();
        const QPointF normal(-r->dir.y(), r->dir.x());
        if (std::fabs(QPointF::dotProduct(medio - r->punto, normal)) > kMaxBordeEscaneo * porMm)
            return std::nullopt;
        r->bordeEscaneo = true;
        return r;
    }
    // Otherwise at least a third of the profiles must have found a real edge for the line to be
    // trusted.
    if (bordes.size() * 3 < size_t(perfiles))
        return std::nullopt;
    return Recto(bordes);
}

} // namespace escaneo
