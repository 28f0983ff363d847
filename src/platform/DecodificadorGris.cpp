#include "DecodificadorGris.h"

#include <QFile>
#include <QFileInfo>
#include <QImageIOHandler>
#include <QImageReader>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>
#include <vector>

namespace {

QString Nombre(const QString& ruta) {
    return QFileInfo(ruta).fileName();
}

QString Danada(const QString& ruta) {
    return QStringLiteral("La imagen %1 está dañada o es demasiado grande.").arg(Nombre(ruta));
}

QSize Reducido(QSize tamano, int maxLado) {
    const int lado = std::max(tamano.width(), tamano.height());
    if (lado <= maxLado)
        return tamano;
    const double k = double(maxLado) / lado;
    return QSize(std::max(1, qRound(tamano.width() * k)), std::max(1, qRound(tamano.height() * k)));
}

// Sets the picture's resolution (dots per metre, 0 when the file states
// none) and reduces it to `maxLado`, its resolution going down with it.
QImage Terminar(QImage g, double dpmX, double dpmY, int maxLado) {
    if (dpmX > 0 && dpmY > 0) {
        g.setDotsPerMeterX(qRound(dpmX));
        g.setDotsPerMeterY(qRound(dpmY));
    }
    const QSize destino = Reducido(g.size(), maxLado);
    if (destino == g.size())
        return g;
    const QSize antes = g.size();
    g = g.scaled(destino, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Qt's own default resolution stands for none, as in the colour reader.
    const int ninguna = QImage(1, 1, QImage::Format_Mono).dotsPerMeterX();
    if (dpmX > 0 && dpmY > 0 && qRound(dpmX) != ninguna) {
        g.setDotsPerMeterX(qRound(dpmX * destino.width() / antes.width()));
        g.setDotsPerMeterY(qRound(dpmY * destino.height() / antes.height()));
    }
    return g;
}

// A row of 8-bit samples (gray or RGB, each with or without alpha) to gray
// as Qt turns a colour picture gray: the luminance of the linear light, back
// in sRGB, so that a red form is the same shade of gray whichever reader
// made it. Transparency is laid on white paper.
class Luminancia {
public:
    Luminancia() {
        for (int i = 0; i < 256; ++i) {
            const double c = i / 255.0;
            m_lineal[i] = float(c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
        }
        for (int i = 0; i < kPasos; ++i) {
            const double l = i / double(kPasos - 1);
            const double c = l <= 0.0031308 ? l * 12.92 : 1.055 * std::pow(l, 1 / 2.4) - 0.055;
            m_srgb[i] = uchar(std::clamp(int(std::lround(c * 255)), 0, 255));
        }
    }
    void fila(const uchar* s, int canales, int ancho, uchar* d) const {
        const bool alfa = canales == 2 || canales == 4;
        for (int x = 0; x < ancho; ++x, s += canales) {
            int r = s[0], g = s[0], b = s[0];
            if (canales >= 3) {
                g = s[1];
                b = s[2];
            }
            if (alfa) {
                const int a = s[canales - 1];
                r = (r * a + 255 * (255 - a) + 127) / 255;
                g = (g * a + 255 * (255 - a) + 127) / 255;
                b = (b * a + 255 * (255 - a) + 127) / 255;
            }
            if (canales < 3) {
                d[x] = uchar(r);
                continue;
            }
            const float y = 0.2126f * m_lineal[r] + 0.7152f * m_lineal[g] + 0.0722f * m_lineal[b];
            d[x] = m_srgb[std::clamp(int(y * (kPasos - 1) + 0.5f), 0, kPasos - 1)];
        }
    }

private:
    static constexpr int kPasos = 4096;
    float m_lineal[256];
    uchar m_srgb[kPasos];
};

const Luminancia& Luz() {
    static const Luminancia luz;
    return luz;
}

// ---- JPEG ----------------------------------------------------------------

struct ErrorJpeg {
    jpeg_error_mgr mgr;
    std::jmp_buf salto;
};

void SalirJpeg(j_common_ptr c) {
    std::longjmp(reinterpret_cast<ErrorJpeg*>(c->err)->salto, 1);
}

void CallarJpeg(j_common_ptr, int) {}

// The picture's orientation as its EXIF says (a photographed form taken
// sideways), applied as Qt's own reader applies it.
QImage Orientar(QImage g, const QString& ruta) {
    QImageReader lector(ruta);
    const QImageIOHandler::Transformations t = lector.transformation();
    if (t == QImageIOHandler::TransformationNone)
        return g;
    g = g.mirrored(t & QImageIOHandler::TransformationMirror,
                   t & QImageIOHandler::TransformationFlip);
    if (t & QImageIOHandler::TransformationRotate90) {
        const int x = g.dotsPerMeterX(), y = g.dotsPerMeterY();
        g = g.transformed(QTransform().rotate(90));
        g.setDotsPerMeterX(y);
        g.setDotsPerMeterY(x);
    }
    return g;
}

// Decodes with libjpeg into `g` (allocated here once the size is known);
// kept apart so that nothing with a destructor lives across the long jump.
// 1 read, 0 not for this reader, -1 damaged, -2 too large.
int DecodificarJpeg(std::FILE* f, int maxLado, qint64 maxPixeles, QImage& g, double& dpm,
                    std::vector<uchar>& fila) {
    jpeg_decompress_struct d;
    ErrorJpeg e;
    d.err = jpeg_std_error(&e.mgr);
    e.mgr.error_exit = SalirJpeg;
    e.mgr.emit_message = CallarJpeg;
    if (setjmp(e.salto)) {
        jpeg_destroy_decompress(&d);
        return -1;
    }
    jpeg_create_decompress(&d);
    jpeg_stdio_src(&d, f);
    jpeg_read_header(&d, TRUE);
    if (d.jpeg_color_space == JCS_CMYK || d.jpeg_color_space == JCS_YCCK) {
        jpeg_destroy_decompress(&d);
        return 0; // libjpeg gives no gray of these
    }
    const bool gris = d.jpeg_color_space == JCS_GRAYSCALE;
    d.out_color_space = gris ? JCS_GRAYSCALE : JCS_RGB;
    // Reduced while decoding where the picture is much larger than asked.
    const QSize destino = Reducido(QSize(int(d.image_width), int(d.image_height)), maxLado);
    d.scale_num = 1;
    d.scale_denom = 1;
    while (d.scale_denom < 8 && d.image_width / (d.scale_denom * 2) >= unsigned(destino.width()) &&
           d.image_height / (d.scale_denom * 2) >= unsigned(destino.height()))
        d.scale_denom *= 2;
    jpeg_calc_output_dimensions(&d);
    if (qint64(d.output_width) * d.output_height > maxPixeles) {
        jpeg_destroy_decompress(&d);
        return -2;
    }
    if (d.density_unit == 1 && d.X_density > 0)
        dpm = d.X_density / 0.0254 / d.scale_denom;
    else if (d.density_unit == 2 && d.X_density > 0)
        dpm = d.X_density * 100.0 / d.scale_denom;
    g = QImage(int(d.output_width), int(d.output_height), QImage::Format_Grayscale8);
    fila.resize(size_t(d.output_width) * 3);
    if (g.isNull()) {
        jpeg_destroy_decompress(&d);
        return -2;
    }
    jpeg_start_decompress(&d);
    while (d.output_scanline < d.output_height) {
        uchar* destino = g.scanLine(int(d.output_scanline));
        JSAMPROW leida = gris ? destino : fila.data();
        jpeg_read_scanlines(&d, &leida, 1);
        if (!gris)
            Luz().fila(fila.data(), 3, int(d.output_width), destino);
    }
    jpeg_finish_decompress(&d);
    jpeg_destroy_decompress(&d);
    return 1;
}

// ---- PNG -----------------------------------------------------------------

// The rows of a PNG into gray `g`, through the caller's buffers (a decoding
// error jumps back over this frame, which owns nothing).
void LeerFilasPng(png_structp p, int canales, bool entrelazado, std::vector<uchar>& lineas,
                  std::vector<png_bytep>& filas, QImage& g) {
    const int ancho = g.width(), alto = g.height();
    if (entrelazado) {
        // The passes fill rows of the whole picture, kept as it is read only
        // for these (rare in scans).
        lineas.assign(size_t(ancho) * canales * alto, 0);
        filas.resize(size_t(alto));
        for (int y = 0; y < alto; ++y)
            filas[size_t(y)] = lineas.data() + size_t(y) * ancho * canales;
        png_read_image(p, filas.data());
        for (int y = 0; y < alto; ++y)
            Luz().fila(filas[size_t(y)], canales, ancho, g.scanLine(y));
        return;
    }
    lineas.resize(size_t(ancho) * canales);
    for (int y = 0; y < alto; ++y) {
        png_read_row(p, lineas.data(), nullptr);
        Luz().fila(lineas.data(), canales, ancho, g.scanLine(y));
    }
}

// As DecodificarJpeg. A picture with transparency is laid on white paper.
int DecodificarPng(std::FILE* f, qint64 maxPixeles, QImage& g, double& dpmX, double& dpmY,
                   std::vector<uchar>& lineas, std::vector<png_bytep>& filas) {
    png_structp p = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!p)
        return -1;
    png_infop info = png_create_info_struct(p);
    if (!info || setjmp(png_jmpbuf(p))) {
        png_destroy_read_struct(&p, &info, nullptr);
        return -1;
    }
    png_init_io(p, f);
    png_read_info(p, info);
    const png_uint_32 ancho = png_get_image_width(p, info), alto = png_get_image_height(p, info);
    if (qint64(ancho) * alto > maxPixeles) {
        png_destroy_read_struct(&p, &info, nullptr);
        return -2;
    }
    png_uint_32 x = 0, y = 0;
    int unidad = 0;
    if (png_get_pHYs(p, info, &x, &y, &unidad) && unidad == PNG_RESOLUTION_METER) {
        dpmX = x;
        dpmY = y;
    }
    const int tipo = png_get_color_type(p, info);
    png_set_strip_16(p);
    png_set_packing(p);
    if (tipo == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(p);
    if (tipo == PNG_COLOR_TYPE_GRAY && png_get_bit_depth(p, info) < 8)
        png_set_expand_gray_1_2_4_to_8(p);
    if (png_get_valid(p, info, PNG_INFO_tRNS))
        png_set_tRNS_to_alpha(p);
    const int pasadas = png_set_interlace_handling(p);
    png_read_update_info(p, info);
    const int canales = png_get_channels(p, info);
    if (canales < 1 || canales > 4 || png_get_bit_depth(p, info) != 8) {
        png_destroy_read_struct(&p, &info, nullptr);
        return 0;
    }
    g = QImage(int(ancho), int(alto), QImage::Format_Grayscale8);
    if (g.isNull()) {
        png_destroy_read_struct(&p, &info, nullptr);
        return -2;
    }
    LeerFilasPng(p, canales, pasadas > 1, lineas, filas, g);
    png_read_end(p, nullptr);
    png_destroy_read_struct(&p, &info, nullptr);
    return 1;
}

// ---- TIFF ----------------------------------------------------------------

void CallarTiff(const char*, const char*, va_list) {}

// The first page of a TIFF of 8-bit samples in one plane (what scanners
// write: gray, or RGB with or without alpha), a row at a time; other kinds
// are left to Qt's reader.
int DecodificarTiff(const QString& ruta, qint64 maxPixeles, QImage& g, double& dpmX, double& dpmY) {
    TIFFSetErrorHandler(CallarTiff);
    TIFFSetWarningHandler(CallarTiff);
    TIFF* t = TIFFOpen(QFile::encodeName(ruta).constData(), "r");
    if (!t)
        return -1;
    uint32_t ancho = 0, alto = 0;
    uint16_t bits = 0, muestras = 0, plano = 0, foto = 0, orientacion = ORIENTATION_TOPLEFT;
    TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &ancho);
    TIFFGetField(t, TIFFTAG_IMAGELENGTH, &alto);
    TIFFGetFieldDefaulted(t, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(t, TIFFTAG_SAMPLESPERPIXEL, &muestras);
    TIFFGetFieldDefaulted(t, TIFFTAG_PLANARCONFIG, &plano);
    TIFFGetFieldDefaulted(t, TIFFTAG_ORIENTATION, &orientacion);
    const bool conFoto = TIFFGetField(t, TIFFTAG_PHOTOMETRIC, &foto);
    const bool gris = foto == PHOTOMETRIC_MINISBLACK || foto == PHOTOMETRIC_MINISWHITE;
    if (!conFoto || bits != 8 || plano != PLANARCONFIG_CONTIG || TIFFIsTiled(t) ||
        orientacion != ORIENTATION_TOPLEFT || !(gris || foto == PHOTOMETRIC_RGB) ||
        (gris && muestras > 2) || (!gris && (muestras < 3 || muestras > 4))) {
        TIFFClose(t);
        return 0;
    }
    if (ancho == 0 || alto == 0 || qint64(ancho) * alto > maxPixeles) {
        TIFFClose(t);
        return ancho == 0 || alto == 0 ? -1 : -2;
    }
    float rx = 0, ry = 0;
    uint16_t unidad = RESUNIT_INCH;
    TIFFGetFieldDefaulted(t, TIFFTAG_RESOLUTIONUNIT, &unidad);
    if (TIFFGetField(t, TIFFTAG_XRESOLUTION, &rx) && TIFFGetField(t, TIFFTAG_YRESOLUTION, &ry) &&
        rx > 0 && ry > 0 && unidad != RESUNIT_NONE) {
        const double k = unidad == RESUNIT_CENTIMETER ? 100.0 : 1 / 0.0254;
        dpmX = rx * k;
        dpmY = ry * k;
    }
    g = QImage(int(ancho), int(alto), QImage::Format_Grayscale8);
    std::vector<uchar> fila(size_t(TIFFScanlineSize(t)));
    bool bien = !g.isNull() && fila.size() >= size_t(ancho) * muestras;
    for (uint32_t y = 0; bien && y < alto; ++y) {
        bien = TIFFReadScanline(t, fila.data(), y, 0) >= 0;
        if (!bien)
            break;
        uchar* d = g.scanLine(int(y));
        Luz().fila(fila.data(), muestras, int(ancho), d);
        if (foto == PHOTOMETRIC_MINISWHITE)
            for (uint32_t x = 0; x < ancho; ++x)
                d[x] = uchar(255 - d[x]);
    }
    TIFFClose(t);
    return bien ? 1 : -1;
}

QByteArray Cabecera(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.read(8) : QByteArray();
}

} // namespace

std::optional<QImage> LeerGris(const QString& ruta, int maxLado, qint64 maxPixeles,
                               QString* error) {
    const QByteArray c = Cabecera(ruta);
    const bool jpeg = c.startsWith("\xFF\xD8\xFF");
    const bool png = c.startsWith("\x89PNG\r\n\x1A\n");
    const bool tiff = c.startsWith(QByteArray("II*\0", 4)) || c.startsWith(QByteArray("MM\0*", 4));
    if (!jpeg && !png && !tiff)
        return std::nullopt;
    QImage g;
    double dpmX = 0, dpmY = 0;
    int leido = 0;
    if (tiff) {
        leido = DecodificarTiff(ruta, maxPixeles, g, dpmX, dpmY);
    } else {
        std::FILE* f = std::fopen(QFile::encodeName(ruta).constData(), "rb");
        if (!f) {
            *error = QStringLiteral("No se puede leer la imagen %1.").arg(ruta);
            return QImage();
        }
        // Row buffers live here, not in the decoders' frames their errors
        // jump back into.
        std::vector<uchar> muestras;
        std::vector<png_bytep> filas;
        leido = jpeg ? DecodificarJpeg(f, maxLado, maxPixeles, g, dpmX, muestras)
                     : DecodificarPng(f, maxPixeles, g, dpmX, dpmY, muestras, filas);
        std::fclose(f);
        if (jpeg)
            dpmY = dpmX;
    }
    if (leido == 0)
        return std::nullopt;
    if (leido < 0) {
        *error = Danada(ruta);
        return QImage();
    }
    g = Terminar(std::move(g), dpmX, dpmY, maxLado);
    return jpeg ? Orientar(std::move(g), ruta) : g;
}
