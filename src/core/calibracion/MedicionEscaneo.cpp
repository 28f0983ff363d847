/*
 * Measures, from a scan of the test page, where a printer put the page's targets relative to the
 * paper's top and left edges. MedirEscaneo converts the scan to gray, guesses a scale, and finds
 * the five targets. It settles the resolution, refines the centres, and fits page millimetres to
 * pixels. Through that map it finds the paper's edges and restates each target as millimetres from
 * them, with the scanner's stretch removed. A second affine fit, from asked to landed, is split
 * into shift, scale and turn. Every failure sets Medicion::error and returns early, while warnings
 * accumulate in avisos.
 */
#include "MedicionEscaneo.h"

#include "core/calibracion/DianasEscaneo.h"

#include <QLineF>
#include <QtMath>
#include <algorithm>
#include <cmath>

using namespace escaneo;

double PppDeImagen(const QImage& imagen) {
    // Qt gives a file that names no resolution its screen default, 96 dpi.
    const int porMetro = imagen.dotsPerMeterX();
    // A blank one-pixel image carries Qt's default, so a file whose value is within one dot per
    // metre of it counts as naming none. A scan genuinely stored at that density is treated the
    // same way.
    if (porMetro <= 0 ||
        std::abs(porMetro - QImage(1, 1, QImage::Format_Mono).dotsPerMeterX()) <= 1)
        return 0;
    // Dots per metre are whole: 300 dpi is stored as 11811, read back 299.9994.
    return std::round(porMetro * 0.0254 * 100) / 100;
}

namespace {
constexpr double kPppMinimo = 150;

QString Ppp(double ppp) {
    return QString::number(std::lround(ppp));
}

// Only a partial count of 1 to 4 is mentioned. Callers pass 0 after a failed fit, which gives the
// general text.
QString NoEncontrada(int halladas) {
    QString texto = QStringLiteral(
        "No se encontraron en el escaneo las cinco marcas redondas de la página de prueba");
    if (halladas > 0 && halladas < 5)
        texto +=
            QStringLiteral(" (se vieron %1): puede que falte un trozo de la hoja").arg(halladas);
    return texto + QStringLiteral(
                       ". Escanee la página de prueba entera, plana sobre el vidrio, a 300 ppp o "
                       "más, sin reducir ni recortar.");
}

// The scan's resolution: the file's when the targets agree with it, else the
// usual one they show; 0, said in `m`, when neither holds.
constexpr double kUsuales[] = {150, 200, 240, 300, 400, 600, 800, 1200, 1600, 2400};

// A usual resolution the file holds in whole pixels per centimetre, as
// ImageMagick and some scanners write it (300 dpi as 118 px/cm, read back
// 299.72), when the targets agree with it within 0.2 %: the 0.09 % between
// the two would cost 0.1 mm across the page.
std::optional<double> UsualPorCentimetro(double ppp, double visto) {
    // Each usual resolution's per-centimetre form is rounded to a whole number. For example, 300
    // gives round(118.11) = 118, read back as 118 × 2.54 = 299.72. The file must match that within
    // 0.01, and the targets must show the usual value within 0.2 %.
    for (const double usual : kUsuales) {
        const double porCm = std::round(usual / 2.54);
        if (std::fabs(ppp - porCm * 2.54) < 0.01 && std::fabs(usual - visto) / usual <= 0.002)
            return usual;
    }
    return std::nullopt;
}

// Tried in order: a per-centimetre form of a usual value, then the file's own value if the targets
// agree within 3 %, then the first usual value within 2 % of what the targets show, with a
// warning. For example, a file saying 72 while the targets show 299 fails the 3 % test, matches
// 300 within 0.33 %, and is measured at 300.
double Resolucion(double ppp, double porMmVisto, Medicion& m) {
    const double visto = porMmVisto * 25.4;
    if (ppp > 0)
        if (const auto usual = UsualPorCentimetro(ppp, visto))
            return *usual;
    if (ppp > 0 && std::fabs(ppp - visto) / visto < 0.03)
        return ppp;
    for (const double usual : kUsuales) {
        if (std::fabs(usual - visto) / usual > 0.02)
            continue;
        m.avisos.append(ppp > 0 ? QStringLiteral("El archivo dice %1 ppp pero la página de prueba "
                                                 "muestra %2 ppp; se midió con %2 ppp.")
                                      .arg(Ppp(ppp), Ppp(usual))
                                : QStringLiteral("El archivo no dice su resolución; la página de "
                                                 "prueba muestra %1 ppp y se midió con ella.")
                                      .arg(Ppp(usual)));
        return usual;
    }
    m.faltaResolucion = true;
    m.error = QStringLiteral("No se sabe la resolución del escaneo (la página de prueba muestra "
                             "unos %1 ppp). Escanee de nuevo a 300 ppp, sin reducir la imagen.")
                  .arg(Ppp(visto));
    return 0;
}

// Signed distance from `p` to the line `r`, positive on the side of `lado`.
double Distancia(QPointF p, const Recta& r, QPointF lado) {
    // r.dir is a unit vector, so the result is a true distance. lado only picks which side counts
    // as positive.
    QPointF n(-r.dir.y(), r.dir.x());
    if (QPointF::dotProduct(n, lado) < 0)
        n = -n;
    return QPointF::dotProduct(p - r.punto, n);
}

// The paper's top and left edges, in millimetres of the scan.
struct Marco {
    Recta arriba, izquierda;
};

// A point of the scan in millimetres, the scanner's own stretch taken out.
struct AMilimetros {
    // Divides pixels by the scan's pixels per mm times the scanner's stretch on each axis. For
    // example, 1183.4 px at 11.81 px/mm with stretch 1.002 gives 100.0 mm.
    double porMm;
    EscalaEscaner escaner;
    QPointF operator()(QPointF p) const {
        return {p.x() / (porMm * escaner.x), p.y() / (porMm * escaner.y)};
    }
};

std::optional<Marco> Bordes(const QImage& g, const Afin& pagina, const PatronPrueba& patron,
                            const AMilimetros& aMm, Medicion& m) {
    // The top edge is searched along y = 0 and the left along x = 0, skipping 22 mm at each end.
    // The profiles start kMargen − kRadio − 1 mm inside the paper and reach 15 mm past it.
    const double w = patron.pagina.width(), h = patron.pagina.height();
    const double dentro = PatronPrueba::kMargen - PatronPrueba::kRadio - 1;
    const auto arriba = Borde(g, pagina, {22, 0}, {w - 22, 0}, {0, -1}, dentro, 15);
    const auto izquierda = Borde(g, pagina, {0, 22}, {0, h - 22}, {-1, 0}, dentro, 15);
    if (!arriba || !izquierda) {
        m.error =
            QStringLiteral(
                "No se ve el borde %1 de la hoja en el escaneo, y desde él se mide la corrección. "
                "Escanee con la tapa abierta o con una hoja oscura detrás de la página de prueba, "
                "o "
                "ponga la hoja contra la esquina del vidrio.")
                .arg(!arriba ? QStringLiteral("superior") : QStringLiteral("izquierdo"));
        return std::nullopt;
    }
    if (arriba->bordeEscaneo || izquierda->bordeEscaneo)
        m.avisos.append(QStringLiteral("El escaneo termina en el borde de la hoja: se midió desde "
                                       "el borde del escaneo. La hoja debe estar contra la "
                                       "esquina del vidrio."));
    Marco marco{*arriba, *izquierda};
    // The lines are fitted in pixels, then moved to mm. aMm scales each axis with no offset, so it
    // also maps a direction vector correctly. The direction is renormalised because the two axes
    // scale differently.
    for (Recta* r : {&marco.arriba, &marco.izquierda}) {
        r->punto = aMm(r->punto);
        r->dir = aMm(r->dir);
        r->dir /= std::hypot(r->dir.x(), r->dir.y());
    }
    return marco;
}

// Shift, scale and turn out of the affine fit from asked to landed
// (millimetres of the paper), the shift taken at the page's centre.
void Descomponer(const Afin& f, const PatronPrueba& patron, Medicion& m) {
    // The shift is taken at the page's centre. The turn averages the angles of the mapped x column
    // (a, d) and the mapped y column (−b, e). Each scale is that column projected on the turned
    // axis.
    const QPointF centro(patron.pagina.width() / 2, patron.pagina.height() / 2);
    m.desplazamiento = f(centro) - centro;
    const double giro = (std::atan2(f.d, f.a) + std::atan2(-f.b, f.e)) / 2;
    m.giro = qRadiansToDegrees(giro);
    m.escalaX = f.a * std::cos(giro) + f.d * std::sin(giro);
    m.escalaY = -f.b * std::sin(giro) + f.e * std::cos(giro);
    m.trasDesplazamiento = 0;
    // trasDesplazamiento is the largest miss at a corner left after the centre shift, which scale
    // and turn alone cause. For example, a pure 1.001 scale on a 210 × 297 mm page leaves about
    // 0.18 mm at each corner.
    for (const QPointF esquina :
         {QPointF(0, 0), QPointF(patron.pagina.width(), 0), QPointF(0, patron.pagina.height()),
          QPointF(patron.pagina.width(), patron.pagina.height())}) {
        const QPointF falta = f(esquina) - esquina - m.desplazamiento;
        m.trasDesplazamiento = std::max(m.trasDesplazamiento, std::hypot(falta.x(), falta.y()));
    }
}

QImage Gris(const QImage& escaneo) {
    return escaneo.format() == QImage::Format_Grayscale8
               ? escaneo
               : escaneo.convertToFormat(QImage::Format_Grayscale8);
}
} // namespace

Medicion MedirEscaneo(const QImage& escaneo, const PatronPrueba& patron, double ppp,
                      EscalaEscaner escaner) {
    Medicion m;
    if (escaneo.isNull() || patron.pagina.isEmpty()) {
        m.error = QStringLiteral("El escaneo está vacío.");
        return m;
    }
    const QImage g = Gris(escaneo);
    const double largo = std::max(g.width(), g.height());
    const double largoHoja = std::max(patron.pagina.width(), patron.pagina.height());
    // Rejected up front only when the file's low resolution is plausible, that is when the scan at
    // that resolution would span at least 80 % of the page's longer side. For example, 1170 px at
    // 100 dpi is 297 mm. A lower claim that does not fit the scan's size is left for the targets
    // to settle.
    if (ppp > 0 && ppp < kPppMinimo && largo / ppp * 25.4 > largoHoja * 0.8) {
        m.error = QStringLiteral("El escaneo tiene %1 ppp: con tan poca resolución no se puede "
                                 "medir. Escanee de nuevo a 300 ppp o más.")
                      .arg(Ppp(ppp));
        return m;
    }
    // Without a file resolution, the scan's longer side is assumed to cover 1.1 times the page's.
    // For example, 3850 px over a 297 mm side gives 11.78 px/mm.
    const double porMmSupuesto = ppp > 0 ? ppp / 25.4 : largo / (largoHoja * 1.1);
    int halladas = 0;
    const auto dianas = Identificar(Manchas(g, porMmSupuesto), patron, &halladas);
    if (!dianas) {
        m.error = NoEncontrada(halladas);
        return m;
    }
    m.vuelta = dianas->vuelta;
    m.ppp = Resolucion(ppp, dianas->pixelesPorMm, m);
    if (m.ppp == 0)
        return m;
    if (m.ppp < kPppMinimo) {
        m.error = QStringLiteral("El escaneo tiene %1 ppp: con tan poca resolución no se puede "
                                 "medir. Escanee de nuevo a 300 ppp o más.")
                      .arg(Ppp(m.ppp));
        return m;
    }
    const double porMm = m.ppp / 25.4;
    const auto pedidos = patron.centros();
    std::vector<QPointF> enPixeles, enPagina(pedidos.begin(), pedidos.end());
    // Slot 4 is the cue, refined with its own larger radius.
    for (size_t i = 0; i < dianas->centros.size(); ++i)
        enPixeles.push_back(
            CentroFino(g, dianas->centros[i],
                       (i == 4 ? PatronPrueba::kRadioGuia : PatronPrueba::kRadio) * porMm));
    // pagina maps page millimetres to scan pixels and is used to guide the edge search.
    const auto pagina = AjustarAfin(enPagina, enPixeles);
    if (!pagina) {
        m.error = NoEncontrada(0);
        return m;
    }
    const AMilimetros aMm{porMm, escaner};
    const auto marco = Bordes(g, *pagina, patron, aMm, m);
    if (!marco)
        return m;
    // Where each target landed, as a ruler on the paper would find it.
    const QPointF ejeX = ((*pagina)(QPointF(1, 0)) - (*pagina)(QPointF(0, 0)));
    const QPointF ejeY = ((*pagina)(QPointF(0, 1)) - (*pagina)(QPointF(0, 0)));
    std::vector<QPointF> caidos;
    for (const QPointF& p : enPixeles) {
        const QPointF mm = aMm(p);
        caidos.emplace_back(Distancia(mm, marco->izquierda, ejeX),
                            Distancia(mm, marco->arriba, ejeY));
    }
    // Fits asked positions to landed positions, both in paper millimetres, so a perfect printer
    // gives the identity map.
    const auto ajuste = AjustarAfin(enPagina, caidos);
    if (!ajuste) {
        m.error = NoEncontrada(0);
        return m;
    }
    Descomponer(*ajuste, patron, m);
    // residuo is the largest distance by which a target strays from the affine model, in mm.
    for (size_t i = 0; i < caidos.size(); ++i)
        m.residuo = std::max(m.residuo, QLineF((*ajuste)(enPagina[i]), caidos[i]).length());
    // A fit beyond 0.5 mm of residue, 3 % of scale, 3° of turn or 50 mm of shift is taken as the
    // wrong page or a bad scan.
    if (m.residuo > 0.5 || std::fabs(m.escalaX - 1) > 0.03 || std::fabs(m.escalaY - 1) > 0.03 ||
        std::fabs(m.giro) > 3 || std::hypot(m.desplazamiento.x(), m.desplazamiento.y()) > 50) {
        m.error = QStringLiteral("Las marcas del escaneo no están donde las pone la página de "
                                 "prueba. ¿Es la página de prueba de esta impresora y de este "
                                 "tamaño de papel? Escanéela plana, sin reducir ni recortar.");
        return m;
    }
    m.medida = true;
    return m;
}

namespace {
// The sign follows the value, but a value that shows as zero at two decimals gets "+". For
// example, −0.001 prints as +0.00. Negative values use the true minus sign, U+2212.
QString ConSigno(double v, const QLocale& idioma) {
    const QString numero = idioma.toString(std::fabs(v), 'f', 2);
    return (v < 0 && numero != idioma.toString(0.0, 'f', 2) ? QStringLiteral("\u2212")
                                                            : QStringLiteral("+")) +
           numero;
}
} // namespace

QStringList LineasMedicion(const Medicion& m, const QLocale& idioma) {
    // The turn drops a leading plus, while shifts keep theirs.
    const QString giro = ConSigno(m.giro, idioma);
    return {
        QStringLiteral("Desplazamiento: X %1 mm, Y %2 mm.")
            .arg(ConSigno(m.desplazamiento.x(), idioma), ConSigno(m.desplazamiento.y(), idioma)),
        QStringLiteral("Escala: %1 % horizontal, %2 % vertical.")
            .arg(idioma.toString(m.escalaX * 100, 'f', 2),
                 idioma.toString(m.escalaY * 100, 'f', 2)),
        QStringLiteral("Giro: %1°.").arg(giro.startsWith(u'+') ? giro.mid(1) : giro)};
}

QString AvisoEscala(const Medicion& m, const QLocale& idioma) {
    // Empty while the miss remaining after the shift is within kToleranciaDesplazamiento.
    // Otherwise the text names that miss in mm.
    if (m.trasDesplazamiento <= kToleranciaDesplazamiento)
        return {};
    return QStringLiteral("La escala y el giro de esta impresora no se corrigen con el "
                          "desplazamiento: aun corregido, en la esquina más alejada de la hoja una "
                          "marca queda a %1 mm de su sitio.")
        .arg(idioma.toString(m.trasDesplazamiento, 'f', 2));
}
