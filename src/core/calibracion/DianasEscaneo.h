// The steps of reading a scan of the test page, apart from what is made of
// them: the round targets found with sub-pixel centres, the paper's edges
// found as straight lines, and the least-squares affine fit between point
// sets. Pixel coordinates put a pixel's centre at (i + 0.5, j + 0.5).
#pragma once

#include <QImage>
#include <QPointF>
#include <optional>
#include <vector>

struct PatronPrueba;

namespace escaneo {

// x' = a x + b y + c, y' = d x + e y + f.
struct Afin {
    double a = 1, b = 0, c = 0, d = 0, e = 1, f = 0;
    QPointF operator()(QPointF p) const {
        return {a * p.x() + b * p.y() + c, d * p.x() + e * p.y() + f};
    }
};
// The affine map taking `de` onto `a` with the least squared miss; nothing
// for fewer than three points or points on one line.
std::optional<Afin> AjustarAfin(const std::vector<QPointF>& de, const std::vector<QPointF>& a);

// A dark, filled, round blot: its centre and area in the scan's pixels.
struct Mancha {
    QPointF centro;
    double area = 0;
};
// The round blots of a gray picture (Format_Grayscale8), found on a copy
// reduced to about `porMm` pixels to the millimetre.
std::vector<Mancha> Manchas(const QImage& gris, double pixelesPorMm);
// The centre of the dark disc of about `radio` pixels near `cerca`, weighted
// by ink so that its edge counts to a fraction of a pixel.
QPointF CentroFino(const QImage& gris, QPointF cerca, double radio);

// The five targets of `patron` among `manchas`, in the pattern's order
// (corners, then the cue), with the page's turn in the scan (0, 90, 180 or
// 270 degrees) and the scan's pixels per millimetre they show. Nothing when
// the pattern is not there whole.
struct Dianas {
    std::vector<QPointF> centros;
    double pixelesPorMm = 0;
    int vuelta = 0;
};
std::optional<Dianas> Identificar(const std::vector<Mancha>& manchas, const PatronPrueba& patron,
                                  int* halladas);

// How far from where the page puts the paper's edge the scan's own edge may
// stand in for it, mm: a printer's shift, not a lid around the sheet.
inline constexpr double kMaxBordeEscaneo = 6;

// A straight line through `punto` along the unit vector `dir`.
struct Recta {
    QPointF punto;
    QPointF dir;
    bool bordeEscaneo = false; // the scan ended there: the paper lay against the glass's edge
};
// The paper's edge near the line of the page from `a` to `b` (mm of the page),
// searched from `dentro` mm inside it to `fuera` mm outside, through
// `pagina` (the page's mm to the scan's pixels). In pixels. Nothing when the
// edge does not show.
std::optional<Recta> Borde(const QImage& gris, const Afin& pagina, QPointF a, QPointF b,
                           QPointF haciaFuera, double dentro, double fuera);

} // namespace escaneo
