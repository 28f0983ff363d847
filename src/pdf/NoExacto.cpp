/*
 * Builds each NoExacto's reason as a Spanish sentence naming the face's family, the whole text, or
 * the character with its code point. AvisoRespaldo wraps a reason into the warning line given when
 * the writer falls back.
 */
#include "NoExacto.h"

namespace {
QString CodigoU(char32_t c) {
    // At least four hexadecimal digits, zero-padded, upper-cased after formatting: 0xE9 gives
    // "U+00E9" and 0x1F600 gives "U+1F600", while toUpper leaves "U+" as it is.
    return QStringLiteral("U+%1").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper();
}
} // namespace

NoExacto NoExacto::FuenteIlegible() {
    return {QStringLiteral("Qt no da una fuente legible")};
}

NoExacto NoExacto::NoTrueType(const QString& familia) {
    return {QStringLiteral("la fuente «%1» no es TrueType").arg(familia)};
}

NoExacto NoExacto::Danada(const QString& familia) {
    return {QStringLiteral("la fuente «%1» está dañada").arg(familia)};
}

NoExacto NoExacto::SinCaracter(const QString& familia, char32_t c) {
    // fromUcs4 with one code point shows the character itself, as a surrogate pair when it lies
    // beyond the BMP, beside its U+ code.
    return {QStringLiteral("la fuente «%1» no tiene el carácter «%2» (%3)")
                .arg(familia, QString::fromUcs4(&c, 1), CodigoU(c))};
}

NoExacto NoExacto::Control(char32_t c) {
    return {QStringLiteral("el texto lleva un carácter de control o de combinación (%1)")
                .arg(CodigoU(c))};
}

NoExacto NoExacto::DerechaAIzquierda(char32_t c) {
    return {QStringLiteral("el texto se escribe de derecha a izquierda (%1)").arg(CodigoU(c))};
}

NoExacto NoExacto::Escritura(char32_t c) {
    return {QStringLiteral("el texto usa una escritura que necesita más que una forma "
                           "simple (%1)")
                .arg(CodigoU(c))};
}

NoExacto NoExacto::FormaCompleja(const QString& texto) {
    return {QStringLiteral("el texto «%1» necesita más que una forma simple").arg(texto)};
}

NoExacto NoExacto::DemasiadosGlifos() {
    return {QStringLiteral("el documento usa demasiados glifos")};
}

NoExacto NoExacto::NoReducible(const QString& familia) {
    return {QStringLiteral("la fuente «%1» no se puede reducir a sus glifos").arg(familia)};
}

QString AvisoRespaldo(const QString& motivo) {
    return QStringLiteral("El PDF se escribe con el motor de Qt, más lento: %1.").arg(motivo);
}
