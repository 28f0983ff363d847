/*
 * Judges the printer's paper against the job's sheet with a 3% allowance on each dimension, words
 * the verdict for the two places it is shown, and places the printable area's edges on the sheet.
 * The printer form of VerificarPapel only reads the orientation and page size and hands them to
 * the first form. PosicionesMargenes takes the centimetre margins from the geometry functions and
 * turns them into twips.
 */
#include "ComprobacionPapel.h"

#include "core/impresora/GeometriaImpresora.h"
#include "core/puertos/Impresora.h"

// With the orientations equal, width is tested against width; otherwise the paper's height is
// tested against the sheet's width and its width against the sheet's height. Bounds are inclusive:
// a sheet 12000 twips wide accepts paper from 11640 to 12360 wide.
VeredictoPapel VerificarPapel(const ::Trabajo& h, std::optional<Orientacion> orientacion, double pw,
                              double ph) {
    // 3 x size is an integer product (64-bit here), then a real division.
    const double a = static_cast<double>(static_cast<qint64>(h.HAncho) * 3) / 100.0;
    const double b = static_cast<double>(static_cast<qint64>(h.HAlto) * 3) / 100.0;
    const double wlo = h.HAncho - a, whi = h.HAncho + a;
    const double hlo = h.HAlto - b, hhi = h.HAlto + b;
    using V = VeredictoPapel;
    // A printer that reports no orientation is never flagged, whatever its page size.
    if (!orientacion)
        return V::Coincide;
    const bool igual = *orientacion == OrientacionDe(h.HOrienta);
    if (igual)
        return wlo <= pw && pw <= whi && hlo <= ph && ph <= hhi ? V::Coincide : V::DistintoTamano;
    return wlo <= ph && ph <= whi && hlo <= pw && pw <= hhi ? V::DistintaOrientacion
                                                            : V::DistintosAmbos;
}

VeredictoPapel VerificarPapel(const ::Trabajo& h, const Impresora& imp) {
    return VerificarPapel(h, imp.orientacion(), imp.anchoPagina(), imp.altoPagina());
}

Margenes PosicionesMargenes(const Impresora& imp) {
    Margenes m;
    m.izquierdo = MargenIzquierdo(imp) * kTwipsPorCm;
    // Right and bottom are positions measured from the page's left and top edges, so their margins
    // are subtracted from the page's width and height.
    m.derecho = imp.anchoPagina() - MargenDerecho(imp) * kTwipsPorCm;
    m.superior = MargenSuperior(imp) * kTwipsPorCm;
    m.inferior = imp.altoPagina() - MargenInferior(imp) * kTwipsPorCm;
    return m;
}

// How the printer's paper differs from the sheet, before a run.
QString TextoPapel(VeredictoPapel papel) {
    switch (papel) {
    case VeredictoPapel::Coincide:
        break;
    case VeredictoPapel::DistintoTamano:
        return QStringLiteral("El tamaño  del papel en la impresora no es correcto");
    case VeredictoPapel::DistintaOrientacion:
        return QStringLiteral("La orientación del papel en la impresora no es correcta");
    case VeredictoPapel::DistintosAmbos:
        return QStringLiteral("El tamaño y la orientación del papel en la impresora no son "
                              "correctos");
    }
    return {};
}

// ... and when the margins are shown.
QString TextoPapelMargenes(VeredictoPapel papel) {
    switch (papel) {
    case VeredictoPapel::Coincide:
        break;
    case VeredictoPapel::DistintoTamano:
        return QStringLiteral(
            "El tamaño  del papel en la impresora es distinto al de la hoja de trabajo.");
    case VeredictoPapel::DistintaOrientacion:
        return QStringLiteral("La orientación del papel en la impresora es distinta a la de la "
                              "hoja de trabajo.");
    case VeredictoPapel::DistintosAmbos:
        return QStringLiteral("El tamaño y la orientación del papel en la impresora \rson "
                              "distintas a las de la hoja de trabajo.");
    }
    return {};
}
