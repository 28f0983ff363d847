/*
 * Turns the printer's device geometry (dots and dots per inch) into centimetre margins and twip
 * page sizes, copies a box's font fields to and from the printer's font, and prints a box's
 * rotated text. Every conversion passes through Cm, so an axis whose resolution reads zero throws
 * Falla DivisionPorCero instead of dividing. The right and bottom margins are what the physical
 * size leaves after the left or top offset and the printable extent.
 */
#include "GeometriaImpresora.h"

#include "core/fallas/Falla.h"
#include "core/puertos/Impresora.h"
#include "core/trabajo/Unidades.h"

#include <cmath>

namespace {
double Cm(double unidades, double porPulgada) {
    if (porPulgada == 0)
        throw Falla{CodigoFalla::DivisionPorCero,
                    QStringLiteral("División por cero: la impresora no informa su resolución.")};
    return unidades / porPulgada * kCmPorPulgada;
}
} // namespace

double TwipsDeDispositivo(double unidades, double porPulgada) {
    // Through centimetres, as the margins are measured.
    return Cm(unidades, porPulgada) / kCmPorPulgada * kTwipsPorPulgada;
}

float MargenIzquierdo(const Impresora& imp) {
    const auto g = imp.geometria();
    return static_cast<float>(Cm(g.desplazamientoX, g.puntosPorPulgadaX));
}

float MargenSuperior(const Impresora& imp) {
    const auto g = imp.geometria();
    return static_cast<float>(Cm(g.desplazamientoY, g.puntosPorPulgadaY));
}

float AnchoFisico(const Impresora& imp) {
    const auto g = imp.geometria();
    return static_cast<float>(Cm(g.anchoFisico, g.puntosPorPulgadaX));
}

float AltoFisico(const Impresora& imp) {
    const auto g = imp.geometria();
    return static_cast<float>(Cm(g.altoFisico, g.puntosPorPulgadaY));
}

float MargenDerecho(const Impresora& imp) {
    const auto g = imp.geometria();
    // 21.6 cm paper with a 0.6 cm left offset and a 20.3 cm printable width leaves about 0.7 cm.
    return static_cast<float>(AnchoFisico(imp) - MargenIzquierdo(imp) -
                              Cm(g.anchoImprimible, g.puntosPorPulgadaX));
}

float MargenInferior(const Impresora& imp) {
    const auto g = imp.geometria();
    return static_cast<float>(AltoFisico(imp) - MargenSuperior(imp) -
                              Cm(g.altoImprimible, g.puntosPorPulgadaY));
}

qint32 Impresora::anchoPagina() const {
    const auto g = geometria();
    return static_cast<qint32>(std::lround(TwipsDeDispositivo(g.anchoFisico, g.puntosPorPulgadaX)));
}

qint32 Impresora::altoPagina() const {
    const auto g = geometria();
    return static_cast<qint32>(std::lround(TwipsDeDispositivo(g.altoFisico, g.puntosPorPulgadaY)));
}

TextoRotado CalcularTextoRotado(int grados, double ancho, double alto, double extra180) {
    // Only 90, 180 and 270 are turned, and for 90 and 270 the size swaps width and height. At 180
    // the start is the rectangle's far corner, so text turned about it runs left and its cell
    // extends upwards: ancho 1000 and alto 200 start at (1000, 200).
    switch (grados) {
    case 90: // running upwards: the cell lies right of the start, the text above it
        return {{alto, ancho}, {0, ancho}};
    case 180:
        return {{ancho, alto}, {ancho + extra180, alto}};
    case 270: // running downwards: the cell lies left of the start
        return {{alto, ancho}, {alto, 0}};
    default:
        return {{ancho, alto}, {0, 0}};
    }
}

FuenteImpresion FuenteDeCuadro(const Cuadro& c) {
    FuenteImpresion f;
    f.nombre = c.FontName;
    f.puntos = c.FontSize;
    f.negrita = c.FontBold;
    f.cursiva = c.FontItalic;
    f.subrayado = c.FontUnderline;
    f.tachado = c.FontStrikethru;
    return f;
}

void EscribirFuente(Cuadro& c, const FuenteImpresion& f) {
    c.FontName = f.nombre;
    c.FontSize = static_cast<float>(f.puntos);
    c.FontBold = f.negrita;
    c.FontItalic = f.cursiva;
    c.FontUnderline = f.subrayado;
    c.FontStrikethru = f.tachado;
}

void ImprimirTextoRotado(Impresora& imp, const Cuadro& c, const QString& texto, double x,
                         double y) {
    // Magnitudes up to 3276 degrees pass this check; 3277 or more throws Falla Desbordamiento
    // before the printer's font is touched.
    if (std::abs(static_cast<int>(c.Rotacion)) * 10 > 32767)
        throw Falla{
            CodigoFalla::Desbordamiento,
            QStringLiteral("Desbordamiento: rotación fuera de límites (%1).").arg(c.Rotacion)};
    // The font is set first because anchoTexto and altoCelda measure in the printer's current
    // font, and the rectangle's layout depends on both.
    imp.fijarFuente(FuenteDeCuadro(c));
    const TextoRotado t = CalcularTextoRotado(c.Rotacion, imp.anchoTexto(texto), imp.altoCelda());
    imp.imprimirTextoRotado(texto, c.Rotacion, x + t.inicio.x(), y + t.inicio.y());
}
