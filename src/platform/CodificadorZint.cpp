/*
 * Turns content in a symbology into module-sized rectangles through libzint. Revisar rejects
 * content first, with reasons in Spanish. Only then is zint asked to encode and render vectors,
 * and its error codes go through Traducir. The rectangles come back shifted to their joint
 * bounding box and divided by the module size, with the human-readable text alongside.
 */
#include "CodificadorZint.h"

#include "core/trabajo/CodigoBarras.h"
#include "core/trabajo/DigitoControl.h"

#include <memory>
#include <zint.h>

namespace {
// Ninguna falls through to 0.
int TipoZint(Simbologia s) {
    switch (s) {
    case Simbologia::Code128:
        return BARCODE_CODE128;
    case Simbologia::Code39:
        return BARCODE_CODE39;
    case Simbologia::Itf:
        return BARCODE_C25INTER;
    case Simbologia::Ean13:
        return BARCODE_EANX;
    case Simbologia::Qr:
        return BARCODE_QRCODE;
    case Simbologia::DataMatrix:
        return BARCODE_DATAMATRIX;
    case Simbologia::Pdf417:
        return BARCODE_PDF417;
    case Simbologia::Ninguna:
        break;
    }
    return 0;
}

// The first character of `s` not in `admitidos`, or nothing.
std::optional<QChar> Ajeno(const QString& s, const QString& admitidos) {
    for (const QChar c : s)
        if (!admitidos.contains(c))
            return c;
    return std::nullopt;
}

// What zint would refuse, or take in a way the reader would not give back
// (it pads an odd Interleaved 2 of 5 with a zero, upper-cases Code 39), said
// in the operator's terms.
QString Revisar(Simbologia s, const QString& contenido) {
    const QString nombre = NombreSimbologia(s);
    // The checks run in a fixed order and the first failure is the message. Empty content comes
    // first; for Interleaved 2 of 5, "12A4" fails on the digits before its length is looked at.
    if (contenido.isEmpty())
        return QStringLiteral("el contenido del código está vacío");
    static const QString cifras = QStringLiteral("0123456789");
    if (s == Simbologia::Itf || s == Simbologia::Ean13) {
        if (const auto c = Ajeno(contenido, cifras))
            return QStringLiteral("%1 sólo lleva cifras, y el contenido «%2» lleva «%3»")
                .arg(nombre, contenido.left(60), *c);
    }
    // For example, "12345" is refused here with a count of 5, before zint could pad it to
    // "012345".
    if (s == Simbologia::Itf && contenido.size() % 2 != 0)
        return QStringLiteral("Interleaved 2 of 5 lleva un número par de cifras, y el contenido "
                              "«%1» tiene %2")
            .arg(contenido.left(60))
            .arg(contenido.size());
    if (s == Simbologia::Ean13) {
        if (contenido.size() != 12 && contenido.size() != 13)
            return QStringLiteral("EAN-13 lleva 12 cifras (la 13ª, de control, la añade el "
                                  "código) o 13 con la de control correcta, y el contenido «%1» "
                                  "tiene %2")
                .arg(contenido.left(60))
                .arg(contenido.size());
        // The check digit is computed from the first 12 digits in every case, but it is only
        // compared when a 13th digit was given.
        const int dv = ValorControl(MetodoControl::Pesos31, QStringView(contenido).first(12));
        if (contenido.size() == 13 && contenido[12] != QChar(u'0' + dv))
            return QStringLiteral("la cifra de control del EAN-13 «%1» debería ser %2")
                .arg(contenido)
                .arg(dv);
    }
    if (s == Simbologia::Code39) {
        // A lower-case "abc" is refused on «a», since zint would encode it as capitals.
        static const QString admitidos =
            QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%");
        if (const auto c = Ajeno(contenido, admitidos))
            return QStringLiteral("Code 39 sólo lleva cifras, mayúsculas sin tilde, el espacio y "
                                  "- . $ / + %, y el contenido «%1» lleva «%2»")
                .arg(contenido.left(60), *c);
    }
    return {};
}

// Long content is cut to 40 characters in the too-long message and to 60 elsewhere. Unrecognised
// codes carry zint's own text.
QString Traducir(int error, Simbologia s, const QString& contenido, const char* texto) {
    const QString nombre = NombreSimbologia(s);
    switch (error) {
    case ZINT_ERROR_TOO_LONG:
        return QStringLiteral("el contenido («%1», %2 caracteres) es demasiado largo para %3")
            .arg(contenido.left(40))
            .arg(contenido.size())
            .arg(nombre);
    case ZINT_ERROR_INVALID_DATA:
        return QStringLiteral("el contenido «%1» lleva caracteres que %2 no admite")
            .arg(contenido.left(60), nombre);
    case ZINT_ERROR_INVALID_CHECK:
        return QStringLiteral("la cifra de control del contenido «%1» no es correcta")
            .arg(contenido.left(60));
    case ZINT_ERROR_MEMORY:
        return QStringLiteral("no hay memoria para dibujar el código");
    default:
        return QStringLiteral("%1 no puede llevar el contenido «%2» (libzint: %3)")
            .arg(nombre, contenido.left(60), QString::fromUtf8(texto));
    }
}
} // namespace

SimboloBarras CodificadorZint::codificar(Simbologia s, const QString& contenido,
                                         double altoBarras) const {
    SimboloBarras r;
    r.error = Revisar(s, contenido);
    if (!r.error.isEmpty())
        return r;
    // The deleter frees the symbol on every return below.
    const std::unique_ptr<zint_symbol, decltype(&ZBarcode_Delete)> z(ZBarcode_Create(),
                                                                     ZBarcode_Delete);
    if (!z) {
        // There is no symbol whose error text could be read, hence the empty string.
        r.error = Traducir(ZINT_ERROR_MEMORY, s, contenido, "");
        return r;
    }
    z->symbology = TipoZint(s);
    z->input_mode = UNICODE_MODE;
    z->show_hrt = 0; // the box prints its own line, in its own font
    // Bar height applies to linear symbologies only; 2D symbols keep the height zint gives them.
    if (EsLineal(s))
        z->height = static_cast<float>(altoBarras);
    const QByteArray utf8 = contenido.toUtf8();
    int e = ZBarcode_Encode(z.get(), reinterpret_cast<const unsigned char*>(utf8.constData()),
                            static_cast<int>(utf8.size()));
    // Codes below ZINT_ERROR are warnings, so rendering goes ahead with the encoded symbol.
    if (e < ZINT_ERROR)
        e = ZBarcode_Buffer_Vector(z.get(), 0);
    // A missing vector after a warning is also refused; Traducir then gives its general message
    // with zint's text.
    if (e >= ZINT_ERROR || !z->vector) {
        r.error = Traducir(e, s, contenido, z->errtxt);
        return r;
    }
    // zint's vector units are two to the module at scale 1. Its margins
    // (EAN-13's room for digits) are dropped: the box adds its own quiet zone.
    const double u = 2.0 * z->scale;
    QRectF caja;
    // The bounding box of all the bars sets the origin and size, so zint's margins fall outside
    // it.
    for (const zint_vector_rect* v = z->vector->rectangles; v; v = v->next)
        caja |= QRectF(v->x, v->y, v->width, v->height);
    r.modulos.reserve(64);
    for (const zint_vector_rect* v = z->vector->rectangles; v; v = v->next)
        r.modulos.emplace_back((v->x - caja.x()) / u, (v->y - caja.y()) / u, v->width / u,
                               v->height / u);
    r.tamano = caja.size() / u;
    // For EAN-13, the text comes from zint, so 12-digit content is shown with the check digit zint
    // added.
    r.legible = s == Simbologia::Ean13 ? QString::fromUtf8(reinterpret_cast<const char*>(z->text))
                                       : contenido;
    return r;
}
