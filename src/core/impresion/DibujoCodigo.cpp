/*
 * Lays out and draws the barcodes printed in boxes, and checks a run's boxes before printing.
 * FigurarCodigo turns a box's settings and one sheet's number into bars and a readable line, in
 * twips, in an unturned frame. ImprimirCodigo sends that figure to an Impresora and DibujarCodigo
 * to a QPainter; both turn it by the box's rotation. CuadrosCodigoInvalidos lays out each box in
 * use only on the sheets where its symbol's shape can change.
 */
#include "DibujoCodigo.h"

#include "core/fallas/Falla.h"
#include "core/impresion/GeometriaImpresora.h"
#include "core/impresion/SecuenciaHojas.h"
#include "core/impresion/Tirada.h"
#include "core/puertos/Impresora.h"
#include "core/trabajo/Colores.h"
#include "core/trabajo/Numeracion.h"
#include "core/trabajo/Trabajo.h"
#include "core/trabajo/Unidades.h"

#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <QSet>
#include <QTransform>

namespace {
// Module widths are given in millimetres, while the whole layout is counted in twips.
constexpr double kTwipsPorMm = kTwipsPorCm / 10.0;

// Only these four angles are accepted for a barcode box; any other value, including 360 or a
// negative angle, is refused.
bool GiroRecto(int grados) {
    return grados == 0 || grados == 90 || grados == 180 || grados == 270;
}
} // namespace

// The text encoded on one sheet is built as follows. The number is formatted to the box's digits,
// with its check digit (empty when there is none), and filled into the box's template. Any
// template error comes back in Contenido.error.
Contenido ContenidoHoja(const Cuadro& c, const QString& texto, qint64 valor) {
    const QString numero = FormatearNumero(valor, c.Cifras);
    const QString control = ControlDeNumero(c, numero).value_or(QString());
    return LlenarPlantilla(c.Codigo.contenido, texto, numero, control, c.Control.activo());
}

// Indices count from 0, but the operator sees box 0 as Nº 1.
QString MensajeCodigo(int indice, const QString& motivo) {
    return QStringLiteral("El cuadro Nº %1: %2").arg(indice + 1).arg(motivo);
}

// Returns the first settings problem, or empty. These checks depend on the box and not on the
// sheet. The bar height is checked only for linear symbologies.
QString ErrorAjustesCodigo(const Cuadro& c) {
    const CodigoBarras& b = c.Codigo;
    const QLocale es(QLocale::Spanish);
    if (!(b.modulo >= kMinModulo && b.modulo <= kMaxModulo))
        return QStringLiteral("el ancho del módulo (%1 mm) debe ir de %2 a %3 mm")
            .arg(es.toString(b.modulo), es.toString(kMinModulo), es.toString(kMaxModulo));
    if (EsLineal(b.simbologia) && !(b.alto >= kMinAltoBarras && b.alto <= kMaxAltoBarras))
        return QStringLiteral("el alto de las barras (%1 mm) debe ir de %2 a %3 mm")
            .arg(es.toString(b.alto), es.toString(kMinAltoBarras), es.toString(kMaxAltoBarras));
    if (b.silencio < 0 || b.silencio > kMaxSilencio)
        return QStringLiteral("la zona en blanco (%1 módulos) debe ir de 0 a %2 módulos")
            .arg(b.silencio)
            .arg(kMaxSilencio);
    if (!GiroRecto(c.Rotacion))
        return QStringLiteral("un código de barras sólo se gira 0, 90, 180 o 270 grados");
    if (const QString e = ErrorPlantilla(b.contenido, c.Control.activo()); !e.isEmpty())
        return e;
    // A mod 11 check digit is a letter on one number in eleven: found here,
    // not on whichever sheet it falls.
    const bool conControl = b.contenido.isEmpty() || b.contenido.contains(u"{dv}") ||
                            b.contenido.contains(u"{dvnumero}");
    if ((b.simbologia == Simbologia::Itf || b.simbologia == Simbologia::Ean13) && conControl &&
        c.Control.metodo == MetodoControl::Modulo11 && c.Control.diez != DiezModulo11::Saltar)
        return QStringLiteral("el dígito de control módulo 11 a veces es «%1», y %2 sólo lleva "
                              "cifras: elija que el número se salte")
            .arg(c.Control.diez == DiezModulo11::K ? u'K' : u'X')
            .arg(NombreSimbologia(b.simbologia));
    if (!CodificadorBarrasInstalado())
        return QStringLiteral("esta instalación de Velquira no puede dibujar códigos de barras");
    return {};
}

// An error at any step returns a figure with only `error` set. The height passed to the encoder is
// in modules: 15 mm bars with 0.3 mm modules give 50.
FiguraCodigo FigurarCodigo(const Cuadro& c, const QString& texto, qint64 valor,
                           const MedidaTexto& medir) {
    FiguraCodigo f;
    f.error = ErrorAjustesCodigo(c);
    if (!f.error.isEmpty())
        return f;
    const CodigoBarras& b = c.Codigo;
    const Contenido contenido = ContenidoHoja(c, texto, valor);
    if (!contenido.error.isEmpty()) {
        f.error = contenido.error;
        return f;
    }
    f.contenido = contenido.texto;
    const bool lineal = EsLineal(b.simbologia);
    const SimboloBarras s =
        CodificadorBarrasInstalado()->codificar(b.simbologia, f.contenido, b.alto / b.modulo);
    if (!s.error.isEmpty()) {
        f.error = s.error;
        return f;
    }
    // One module in twips; every module rectangle from the encoder is scaled by it.
    const double x = b.modulo * kTwipsPorMm;
    const double silencio = b.silencio * x;
    // A two-dimensional symbol needs its quiet zone on all four sides.
    const double silencioV = lineal ? 0 : silencio;
    const QSizeF simbolo = s.tamano * x;
    QSizeF linea(0, 0); // none: no room for it
    // The line is measured by the caller's `medir`, so the printer's font and the painter's font
    // both serve.
    if (b.legible != LineaLegible::Ninguna && !s.legible.isEmpty()) {
        f.legible = s.legible;
        linea = medir(f.legible);
    }
    // The quiet zone goes on both sides of the symbol, and the symbol is centred. For example, 100
    // modules with a 10-module quiet zone give 120 module widths, unless the readable line is
    // wider.
    const double ancho = std::max(simbolo.width() + 2 * silencio, linea.width());
    const double arriba = b.legible == LineaLegible::Encima ? linea.height() : 0;
    const QPointF origen((ancho - simbolo.width()) / 2, arriba + silencioV);
    f.barras.reserve(s.modulos.size());
    for (const QRectF& m : s.modulos)
        f.barras.emplace_back(origen.x() + m.x() * x, origen.y() + m.y() * x, m.width() * x,
                              m.height() * x);
    // The line below the symbol starts after the bottom quiet zone, which is zero for linear
    // symbols. When the line goes above instead, the figure ends here.
    const double bajoSimbolo = origen.y() + simbolo.height() + silencioV;
    f.lugarLegible =
        QPointF((ancho - linea.width()) / 2, b.legible == LineaLegible::Encima ? 0 : bajoSimbolo);
    f.tamano =
        QSizeF(ancho, bajoSimbolo + (b.legible == LineaLegible::Encima ? 0 : linea.height()));
    return f;
}

// The font is set first because the readable line is measured with the printer's current font. A
// layout error is thrown as a Falla that names the box. The line's place goes through the same
// turn as the bars, so it stays attached to them.
void ImprimirCodigo(Impresora& imp, const Cuadro& c, int indice, const QString& texto, qint64 valor,
                    double x, double y) {
    imp.fijarFuente(FuenteDeCuadro(c));
    const FiguraCodigo f = FigurarCodigo(c, texto, valor, [&](const QString& t) {
        return QSizeF(imp.anchoTexto(t), imp.altoCelda());
    });
    if (!f.error.isEmpty())
        throw Falla{CodigoFalla::SalidaFallida, MensajeCodigo(indice, f.error)};
    const int g = c.Rotacion;
    // Where the frame's origin goes so that the turned box's top-left corner
    // is (x, y), as for the box's text.
    const QPointF origen =
        QPointF(x, y) + CalcularTextoRotado(g, f.tamano.width(), f.tamano.height()).inicio;
    imp.rellenarRectangulos(f.barras, g, origen.x(), origen.y());
    if (f.legible.isEmpty())
        return;
    QTransform giro;
    giro.translate(origen.x(), origen.y());
    giro.rotate(-g);
    const QPointF lugar = giro.map(f.lugarLegible);
    // Unturned text is placed by position; turned text takes its angle and place in one call.
    if (g == 0) {
        imp.fijarPosicion(lugar.x(), lugar.y());
        imp.imprimirTexto(f.legible);
    } else {
        imp.imprimirTextoRotado(f.legible, g, lugar.x(), lugar.y());
    }
}

namespace {
// The sheets (from 0) of `desde`..`hasta` (from 1) where box c's symbol
// changes shape: the ends, and where its number gains a digit or its sign.
QList<qint32> HojasDeCambio(const Cuadro& c, qint32 desde, qint32 hasta) {
    QSet<qint32> hojas{desde - 1, hasta - 1};
    // The step runs downward when Inicio exceeds Fin. A zero step keeps a single number, so only
    // the ends are checked.
    const double paso = c.Inicio <= c.Fin ? c.Salto : -c.Salto;
    if (paso != 0) {
        // Sheet j is read as Inicio + j·paso. For each power of ten up to 10^18, k is the first
        // sheet at or past 10^m, -10^m+1 or 0, where the number gains a digit or changes sign.
        // Both k-1 and k are kept, within the run. For example, Inicio 95 and Salto 1 give k = 5
        // for 100, so sheets 4 (99) and 5 (100) are checked.
        double limite = 1;
        for (int m = 0; m <= 18; ++m, limite *= 10)
            for (const double v : {limite, -limite + 1, 0.0}) {
                const double k = std::ceil((v - c.Inicio) / paso);
                for (const double j : {k - 1, k})
                    if (j >= desde - 1 && j <= hasta - 1)
                        hojas.insert(static_cast<qint32>(j));
            }
    }
    QList<qint32> lista = hojas.values();
    std::sort(lista.begin(), lista.end());
    return lista;
}

// In a run of books a box prints the sets' numbers, which do not follow its
// own series place by place: the places (from 0, of `desde`..`hasta`) where
// its number first takes each count of digits and each sign, and the first
// and last place, found from the run's one rule.
QList<qint32> LugaresDeCambio(const std::vector<Cuadro>& cuadros, int slot, const SecuenciaHojas& s,
                              qint32 desde, qint32 hasta) {
    QSet<qint32> lugares{desde - 1, hasta - 1};
    QSet<int> vistas;
    // Every place is walked, because the numbers are read from the sequence rather than computed.
    for (qint32 k = desde - 1; k <= hasta - 1; ++k) {
        const auto v = NumeroEnHoja(cuadros, slot, s, s.en(k));
        if (!v)
            continue;
        // The digit count is signed by the number's sign, so 42 gives 2 and -42 gives -2: each
        // count and sign is a separate class.
        const int clase = CuentaCifras(*v) * (*v < 0 ? -1 : 1);
        if (!vistas.contains(clase)) {
            vistas.insert(clase);
            lugares.insert(k);
        }
    }
    QList<qint32> lista = lugares.values();
    std::sort(lista.begin(), lista.end());
    return lista;
}

// Why box `slot` cannot print its symbol on sheet k of run t, or empty.
QString ErrorHoja(const std::vector<Cuadro>& cuadros, int slot, qint32 k, const ::Trabajo& hoja,
                  Impresora& imp, const Tirada& t, bool areaImprimible, const QRectF& area) {
    const Cuadro& c = cuadros[static_cast<size_t>(slot)];
    // A sheet where the box has no text prints no symbol, so there is nothing to check.
    const QString texto = TextoDeTirada(cuadros, static_cast<size_t>(slot), t, k);
    if (texto.isEmpty())
        return {};
    // In a run of books the number comes from the sequence; otherwise it comes from the box's own
    // series. A missing number is laid out as 0.
    const std::optional<qint64> valor =
        t.secuencia ? NumeroEnHoja(cuadros, slot, *t.secuencia, t.secuencia->en(k))
                    : NumeroCuadroHoja(c, k);
    const FiguraCodigo f = FigurarCodigo(c, texto, valor.value_or(0), [&](const QString& x) {
        return QSizeF(imp.anchoTexto(x), imp.altoCelda());
    });
    if (!f.error.isEmpty())
        return f.error;
    const QSizeF tamano =
        CalcularTextoRotado(c.Rotacion, f.tamano.width(), f.tamano.height()).tamano;
    const QRectF caja(QPointF(c.PosX, c.PosY), tamano);
    if (!QRectF(0, 0, hoja.HAncho, hoja.HAlto).contains(caja))
        return QStringLiteral("el código de barras queda fuera de la hoja (cortado no se lee)");
    // The printable area is in the device's frame, so the box is first moved back by the run's
    // adjustment.
    if (areaImprimible && !area.contains(caja.translated(-t.ajusteX, -t.ajusteY)))
        return QStringLiteral("el código de barras queda fuera del área imprimible de %1 "
                              "(cortado no se lee)")
            .arg(imp.nombreDispositivo());
    return {};
}
} // namespace

// Gives at most one message per box. Settings errors are reported once; after that, the change
// sheets are tried until the first one that fails. Returns nothing when the run's sheet range
// cannot be worked out.
QStringList CuadrosCodigoInvalidos(const std::vector<Cuadro>& cuadros, const ::Trabajo& hoja,
                                   Impresora& imp, const Tirada& t, bool areaImprimible) {
    QStringList errores;
    const auto hojas = HojasDeTirada(t, t.hojas ? *t.hojas : LongitudTirada(cuadros));
    if (!hojas)
        return errores;
    const GeometriaDispositivo g = imp.geometria();
    // The printable size is converted from device dots to twips, with the origin at 0,0.
    const QRectF area(0, 0, TwipsDeDispositivo(g.anchoImprimible, g.puntosPorPulgadaX),
                      TwipsDeDispositivo(g.altoImprimible, g.puntosPorPulgadaY));
    for (size_t i = 0; i < cuadros.size(); ++i) {
        const Cuadro& c = cuadros[i];
        if (!c.EnUso || !c.Codigo.activo())
            continue;
        const int n = static_cast<int>(i);
        if (const QString e = ErrorAjustesCodigo(c); !e.isEmpty()) {
            errores.append(MensajeCodigo(n, e));
            continue;
        }
        imp.fijarFuente(FuenteDeCuadro(c));
        const QList<qint32> lugares =
            t.secuencia ? LugaresDeCambio(cuadros, n, *t.secuencia, hojas->first, hojas->second)
                        : HojasDeCambio(c, hojas->first, hojas->second);
        for (const qint32 k : lugares) {
            QString e;
            try {
                e = ErrorHoja(cuadros, n, k, hoja, imp, t, areaImprimible, area);
            } catch (const Falla&) {
                break; // a number the run cannot make: the run reports it
            }
            if (!e.isEmpty()) {
                errores.append(MensajeCodigo(n, e));
                break;
            }
        }
    }
    return errores;
}

// Paints a figure that is already laid out, scaled from twips by `escala`. The painter's state is
// saved and restored around it.
void DibujarCodigo(QPainter& p, const Cuadro& c, const FiguraCodigo& f, double escala) {
    p.save();
    p.scale(escala, escala);
    p.translate(CalcularTextoRotado(c.Rotacion, f.tamano.width(), f.tamano.height()).inicio);
    p.rotate(-c.Rotacion); // Qt turns clockwise; the box turns counter-clockwise
    const QColor tinta = ColorDeBgr(c.Color);
    for (const QRectF& r : f.barras)
        p.fillRect(r, tinta);
    if (!f.legible.isEmpty()) {
        // In twips, as the painter now counts: a pixel-sized font of twips.
        QFont letra = FuenteCuadro(c, c.FontSize);
        // One point is 20 twips, so 10 pt becomes 200 pixels, never less than 1.
        letra.setPixelSize(std::max(1, static_cast<int>(std::lround(c.FontSize * 20.0))));
        p.setFont(letra);
        p.setPen(tinta);
        const QFontMetricsF m(letra);
        // drawText places text by its baseline, so adding the ascent puts the line's top at
        // lugarLegible.
        p.drawText(f.lugarLegible + QPointF(0, m.ascent()), f.legible);
    }
    p.restore();
}

// At 300 ppp, two dots are 2·25.4/300 ≈ 0.169 mm, so a 0.15 mm module warns and a 0.2 mm module
// does not. A resolution of zero or less gives no warning.
QString AvisoModuloFino(double modulo, double puntosPorPulgada, const QString& impresora) {
    if (puntosPorPulgada <= 0)
        return {};
    const double dosPuntos = 2 * 25.4 / puntosPorPulgada;
    if (modulo >= dosPuntos)
        return {};
    const QLocale es(QLocale::Spanish);
    return QStringLiteral("El módulo de %1 mm es más fino que dos puntos de %2 (a %3 ppp, %4 mm): "
                          "las barras pueden salir desiguales y no leerse.")
        .arg(es.toString(modulo), impresora, es.toString(puntosPorPulgada, 'f', 0),
             es.toString(dosPuntos, 'f', 3));
}
