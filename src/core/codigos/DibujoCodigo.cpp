/*
 * Turns a barcode box's settings into a symbol laid out in twips, then prints it.
 * ErrorAjustesCodigo checks everything that holds whatever the sheet. FigurarCodigo runs that
 * check first, fills the box's template for the sheet, asks the installed encoder for modules, and
 * scales and places them with the quiet zone and the readable line in the unturned frame.
 * ImprimirCodigo maps that frame onto the page. AvisoModuloFino compares a module width with two
 * printer dots.
 */
#include "DibujoCodigo.h"

#include "core/fallas/Falla.h"
#include "core/impresora/GeometriaImpresora.h"
#include "core/impresora/Matriz.h"
#include "core/puertos/Impresora.h"
#include "core/trabajo/Colores.h"
#include "core/trabajo/Numeracion.h"
#include "core/trabajo/Trabajo.h"
#include "core/trabajo/Unidades.h"

#include <QLocale>

namespace {
constexpr double kTwipsPorMm = kTwipsPorCm / 10.0;

// Only right angles pass; ErrorAjustesCodigo refuses a barcode box at any other rotation.
bool GiroRecto(int grados) {
    return grados == 0 || grados == 90 || grados == 180 || grados == 270;
}
} // namespace

Contenido ContenidoHoja(const Cuadro& c, const QString& texto, qint64 valor) {
    const QString numero = FormatearNumero(valor, c.Cifras);
    // A missing check digit becomes an empty string, so the template is still filled;
    // LlenarPlantilla is told separately whether the check is active.
    const QString control = ControlDeNumero(c, numero).value_or(QString());
    return LlenarPlantilla(c.Codigo.contenido, texto, numero, control, c.Control.activo());
}

QString MensajeCodigo(int indice, const QString& motivo) {
    // `indice` counts from zero and the message from one: indice 2 gives "El cuadro Nº 3: …".
    return QStringLiteral("El cuadro Nº %1: %2").arg(indice + 1).arg(motivo);
}

QString ErrorAjustesCodigo(const Cuadro& c) {
    const CodigoBarras& b = c.Codigo;
    const QLocale es(QLocale::Spanish);
    // Written as a negated range so that a NaN module fails the test too.
    if (!(b.modulo >= kMinModulo && b.modulo <= kMaxModulo))
        return QStringLiteral("el ancho del módulo (%1 mm) debe ir de %2 a %3 mm")
            .arg(es.toString(b.modulo), es.toString(kMinModulo), es.toString(kMaxModulo));
    // Only linear symbologies have a bar height to check; two-dimensional ones skip this test.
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
    // An empty template counts as one carrying the check digit. ITF and EAN-13 hold digits only,
    // so a mod 11 check that may come out as a letter is refused unless ten is skipped.
    if ((b.simbologia == Simbologia::Itf || b.simbologia == Simbologia::Ean13) && conControl &&
        c.Control.metodo == MetodoControl::Modulo11 && c.Control.diez != DiezModulo11::Saltar)
        return QStringLiteral("el dígito de control módulo 11 a veces es «%1», y %2 sólo lleva "
                              "cifras: elija que el número se salte")
            .arg(c.Control.diez == DiezModulo11::K ? u'K' : u'X')
            .arg(NombreSimbologia(b.simbologia));
    // Tested last, so a settings fault is reported before a missing encoder; FigurarCodigo calls
    // the encoder only after this check returned empty.
    if (!CodificadorBarrasInstalado())
        return QStringLiteral("esta instalación de Velquira no puede dibujar códigos de barras");
    return {};
}

FiguraCodigo FigurarCodigo(const Cuadro& c, const QString& texto, qint64 valor,
                           const MedidaTexto& medir) {
    FiguraCodigo f;
    // Every sheet-independent fault stops the figure here, before the template is filled.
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
    // The third argument is the bar height in modules: alto 15 mm with modulo 0.5 mm gives 30.
    const SimboloBarras s =
        CodificadorBarrasInstalado()->codificar(b.simbologia, f.contenido, b.alto / b.modulo);
    if (!s.error.isEmpty()) {
        f.error = s.error;
        return f;
    }
    // One module in twips; every encoder coordinate, counted in modules, is multiplied by it.
    const double x = b.modulo * kTwipsPorMm;
    const double silencio = b.silencio * x;
    // A two-dimensional symbol needs its quiet zone on all four sides.
    const double silencioV = lineal ? 0 : silencio;
    const QSizeF simbolo = s.tamano * x;
    // Stays zero when no readable line is asked for or the encoder gives none, so it adds neither
    // width nor height.
    QSizeF linea(0, 0); // none: no room for it
    if (b.legible != LineaLegible::Ninguna && !s.legible.isEmpty()) {
        f.legible = s.legible;
        linea = medir(f.legible);
    }
    // The box is as wide as the symbol with its two quiet zones or the readable text, whichever is
    // wider, and the symbol is centred: symbol 1000, silencio 200, text 1600 gives ancho 1600 and
    // origin x 300.
    const double ancho = std::max(simbolo.width() + 2 * silencio, linea.width());
    const double arriba = b.legible == LineaLegible::Encima ? linea.height() : 0;
    // Vertically the symbol starts below the readable line when that goes above, then below the
    // top quiet zone, which only two-dimensional symbols have.
    const QPointF origen((ancho - simbolo.width()) / 2, arriba + silencioV);
    f.barras.reserve(s.modulos.size());
    for (const QRectF& m : s.modulos)
        f.barras.emplace_back(origen.x() + m.x() * x, origen.y() + m.y() * x, m.width() * x,
                              m.height() * x);
    // The bottom of the symbol plus its lower quiet zone, where a readable line below it starts.
    const double bajoSimbolo = origen.y() + simbolo.height() + silencioV;
    f.lugarLegible =
        QPointF((ancho - linea.width()) / 2, b.legible == LineaLegible::Encima ? 0 : bajoSimbolo);
    // A line above is already counted in `arriba`, so only a line below adds its height here.
    f.tamano =
        QSizeF(ancho, bajoSimbolo + (b.legible == LineaLegible::Encima ? 0 : linea.height()));
    return f;
}

void ImprimirCodigo(Impresora& imp, const Cuadro& c, int indice, const QString& texto, qint64 valor,
                    double x, double y) {
    // Set before figuring so that the measuring callback reports widths and cell height in the
    // box's font.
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
    Matriz giro;
    giro.trasladar(origen.x(), origen.y());
    // The readable line's corner goes through the same move and turn as the rectangles, so it
    // lands in the turned frame.
    giro.girar(-g);
    const QPointF lugar = giro.map(f.lugarLegible);
    // An unturned line is printed at a set position; any other angle uses the rotated call with
    // its start point.
    if (g == 0) {
        imp.fijarPosicion(lugar.x(), lugar.y());
        imp.imprimirTexto(f.legible);
    } else {
        imp.imprimirTextoRotado(f.legible, g, lugar.x(), lugar.y());
    }
}

QString AvisoModuloFino(double modulo, double puntosPorPulgada, const QString& impresora) {
    // An unknown resolution gives no warning.
    if (puntosPorPulgada <= 0)
        return {};
    // Two dots in millimetres: at 300 dpi about 0.169 mm, so a 0.15 mm module warns and a 0.2 mm
    // one does not.
    const double dosPuntos = 2 * 25.4 / puntosPorPulgada;
    if (modulo >= dosPuntos)
        return {};
    const QLocale es(QLocale::Spanish);
    return QStringLiteral("El módulo de %1 mm es más fino que dos puntos de %2 (a %3 ppp, %4 mm): "
                          "las barras pueden salir desiguales y no leerse.")
        .arg(es.toString(modulo), impresora, es.toString(puntosPorPulgada, 'f', 0),
             es.toString(dosPuntos, 'f', 3));
}
