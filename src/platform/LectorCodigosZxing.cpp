/*
 * Reads one barcode of the requested symbology from an image with ZXing-cpp. The symbology becomes
 * a ZXing format, the image becomes 8-bit gray wrapped as a luminance view, and the decoded text
 * and corner points become a CodigoLeido. ZX_USE_UTF8 is set before the ZXing include, and the
 * text read is taken below as a UTF-8 std::string.
 */
#define ZX_USE_UTF8
#include "LectorCodigosZxing.h"

#include <ZXing/ReadBarcode.h>

namespace {
// Ninguna yields None, which leer treats as nothing to read.
ZXing::BarcodeFormat Formato(Simbologia s) {
    using F = ZXing::BarcodeFormat;
    switch (s) {
    case Simbologia::Code128:
        return F::Code128;
    case Simbologia::Code39:
        return F::Code39;
    case Simbologia::Itf:
        return F::ITF;
    case Simbologia::Ean13:
        return F::EAN13;
    case Simbologia::Qr:
        return F::QRCode;
    case Simbologia::DataMatrix:
        return F::DataMatrix;
    case Simbologia::Pdf417:
        return F::PDF417;
    case Simbologia::Ninguna:
        break;
    }
    return F::None;
}
} // namespace

std::optional<CodigoLeido> LectorCodigosZxing::leer(const QImage& imagen, Simbologia s) const {
    const ZXing::BarcodeFormat formato = Formato(s);
    // Returns nothing, without decoding, for None or a null image.
    if (formato == ZXing::BarcodeFormat::None || imagen.isNull())
        return std::nullopt;
    const QImage gris = imagen.convertToFormat(QImage::Format_Grayscale8);
    const ZXing::ImageView vista(gris.constBits(), gris.width(), gris.height(),
                                 ZXing::ImageFormat::Lum, static_cast<int>(gris.bytesPerLine()));
    ZXing::DecodeHints pistas;
    pistas.setFormats(formato);
    pistas.setTryHarder(true);
    pistas.setTryRotate(true);
    // ITF has no checksum of its own: only a whole symbol of the usual lengths.
    pistas.setReturnErrors(false);
    const ZXing::Result r = ZXing::ReadBarcode(vista, pistas);
    if (!r.isValid())
        return std::nullopt;
    // The points start empty and are filled from the result's position.
    CodigoLeido leido{QString::fromStdString(r.text()), {}};
    // The corners are in the crop's pixel coordinates, since the view has the image's own size.
    for (const ZXing::PointI& p : r.position())
        leido.lugar << QPointF(p.x, p.y);
    return leido;
}
