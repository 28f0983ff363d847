// The barcode encoder the outputs draw symbols with (libzint behind it, in
// platform/). A symbol comes back as its dark modules, rectangles measured in
// modules (the narrowest bar is 1 wide), never as a picture, so that every
// output draws it in vector at the printer's own resolution.
#pragma once

#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QtGlobal>
#include <vector>

enum class Simbologia : quint8 { Ninguna, Code128, Code39, Itf, Ean13, Qr, DataMatrix, Pdf417 };

// Code 128, Code 39, I2/5 and EAN-13 are one row of bars whose height the
// box gives; the others have their own shape.
inline bool EsLineal(Simbologia s) {
    return s == Simbologia::Code128 || s == Simbologia::Code39 || s == Simbologia::Itf ||
           s == Simbologia::Ean13;
}

struct SimboloBarras {
    // The dark modules, origin at the symbol's top-left corner (no quiet
    // zone around it), in modules.
    std::vector<QRectF> modulos;
    QSizeF tamano; // in modules
    // The human-readable text as the symbology writes it (EAN-13 adds its
    // check digit); empty for the two-dimensional ones.
    QString legible;
    // Why the content cannot be encoded, in Spanish; when set nothing else
    // of the symbol counts.
    QString error;
};

class CodificadorBarras {
public:
    virtual ~CodificadorBarras() = default;
    // `altoBarras`: the bars' height in modules, for the linear symbologies.
    virtual SimboloBarras codificar(Simbologia simbologia, const QString& contenido,
                                    double altoBarras) const = 0;
};

// The encoder every output of the program draws with: installed once at
// start by each program (and by the tests that draw symbols); none installed,
// a barcode box cannot be drawn and says so.
void InstalarCodificadorBarras(const CodificadorBarras* codificador);
const CodificadorBarras* CodificadorBarrasInstalado();
