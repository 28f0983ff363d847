/*
 * Reads one printed line of digits from a crop with Tesseract. The constructor starts one LSTM
 * engine for English, restricted to a whitelist of characters. leer prepares each crop (contrast
 * stretched, small crops enlarged, white frame added), hands it over as 8-bit gray at 300 dpi, and
 * strips all spaces from the text. If Init fails, the engine is dropped: disponible() reports
 * false and leer returns empty strings.
 */
#include "LectorDigitosTesseract.h"

#include <tesseract/baseapi.h>

#include <algorithm>

namespace {
// Tesseract reads best with glyphs some 30 pixels high, dark on a white
// margin: the crop is stretched to the full gray range, enlarged when small
// and framed in white.
QImage Preparar(const QImage& imagen) {
    QImage gris = imagen.convertToFormat(QImage::Format_Grayscale8);
    int bajo = 255, alto = 0;
    for (int y = 0; y < gris.height(); ++y) {
        const uchar* fila = gris.constScanLine(y);
        for (int x = 0; x < gris.width(); ++x) {
            bajo = std::min<int>(bajo, fila[x]);
            alto = std::max<int>(alto, fila[x]);
        }
    }
    // Stretches only a crop with more than 16 gray levels that does not already span 0–255. With
    // bajo 40 and alto 200, a pixel at 120 becomes 80·255/160 = 127. A nearly flat crop is left as
    // it is.
    if (alto - bajo > 16 && (bajo > 0 || alto < 255))
        for (int y = 0; y < gris.height(); ++y) {
            uchar* fila = gris.scanLine(y);
            for (int x = 0; x < gris.width(); ++x)
                fila[x] = static_cast<uchar>((fila[x] - bajo) * 255 / (alto - bajo));
        }
    // Triples the height of a small crop, up to 60 pixels: 15 → 45, 30 → 60, 50 → 60.
    if (gris.height() < 60)
        gris = gris.scaledToHeight(std::min(3 * gris.height(), 60), Qt::SmoothTransformation);
    const int borde = 10;
    QImage marco(gris.width() + 2 * borde, gris.height() + 2 * borde, QImage::Format_Grayscale8);
    marco.fill(255);
    for (int y = 0; y < gris.height(); ++y)
        std::copy_n(gris.constScanLine(y), gris.width(), marco.scanLine(y + borde) + borde);
    return marco;
}
} // namespace

LectorDigitosTesseract::LectorDigitosTesseract() : m_motor(new tesseract::TessBaseAPI) {
    // The engine's notes (the resolution it guesses) are not the operator's.
    m_motor->SetVariable("debug_file", "/dev/null");
    if (m_motor->Init(nullptr, "eng", tesseract::OEM_LSTM_ONLY) != 0) {
        // Without a working engine, leer returns an empty string for every crop.
        m_motor.reset();
        return;
    }
    m_motor->SetPageSegMode(tesseract::PSM_SINGLE_LINE);
    m_motor->SetVariable("tessedit_char_whitelist", "0123456789-KX");
}

LectorDigitosTesseract::~LectorDigitosTesseract() {
    if (m_motor)
        m_motor->End();
}

QString LectorDigitosTesseract::leer(const QImage& imagen) {
    if (!m_motor || imagen.isNull())
        return {};
    const QImage gris = Preparar(imagen);
    m_motor->SetImage(gris.constBits(), gris.width(), gris.height(), 1,
                      static_cast<int>(gris.bytesPerLine()));
    m_motor->SetSourceResolution(300);
    // GetUTF8Text hands over a new[] buffer, which this array pointer deletes.
    const std::unique_ptr<char[]> texto(m_motor->GetUTF8Text());
    // simplified() trims the trailing newline and collapses runs of spaces, and then every space
    // is removed: "12 34\n" → "1234".
    return texto ? QString::fromUtf8(texto.get()).simplified().remove(u' ') : QString();
}
