/*
 * Builds and checks the 42-digit barcode content of Argentine forms from an authorisation.
 * ErrorCampos reports the first bad field before any digits are put together.
 */
#include "BarrasArgentina.h"

#include "core/trabajo/DigitoControl.h"

namespace {
bool SoloCifras(QStringView s) {
    for (QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    // An empty view does not count as all digits, so an empty point of sale is refused.
    return !s.isEmpty();
}

QString ErrorCampos(const DatosAutorizacion& a, const std::optional<QString>& cuit) {
    // CifrasIdentificacion drops the CUIT's separators before its length is counted, so "20-…-2"
    // style input is measured by digits only.
    if (!cuit || cuit->size() != 11)
        return QStringLiteral(
                   "El CUIT del emisor (%1) debe tener 11 cifras para el código de barras.")
            .arg(a.identificacion);
    if (a.codigoDocumento < 1 || a.codigoDocumento > 999)
        return QStringLiteral("El código de comprobante (%1) debe tener de 1 a 3 cifras.")
            .arg(a.codigoDocumento);
    if (!SoloCifras(a.serie) || a.serie.size() > 5)
        return QStringLiteral("El punto de venta (%1) debe tener hasta 5 cifras.").arg(a.serie);
    if (!SoloCifras(a.numero) || a.numero.size() != 14)
        return QStringLiteral("El CAI (%1) debe tener 14 cifras.").arg(a.numero);
    if (!a.vencimiento.isValid())
        return QStringLiteral("Falta la fecha de vencimiento del CAI.");
    return {};
}
} // namespace

int DigitoRg1702(QStringView texto) {
    return Pesos31DesdeLaIzquierda(texto);
}

BarrasArgentina ContenidoBarrasArgentina(const DatosAutorizacion& a) {
    const std::optional<QString> cuit = CifrasIdentificacion(a.identificacion);
    if (QString error = ErrorCampos(a, cuit); !error.isEmpty())
        return {{}, error};
    // Fixed widths give 41 digits: code 1 becomes "001" and point of sale "3" becomes "00003",
    // while the CAI and the date already have 14 and 8.
    const QString cuerpo = *cuit + QStringLiteral("%1").arg(a.codigoDocumento, 3, 10, QChar(u'0')) +
                           a.serie.rightJustified(5, u'0') + a.numero +
                           a.vencimiento.toString(QStringLiteral("yyyyMMdd"));
    return {cuerpo + QChar(u'0' + DigitoRg1702(cuerpo)), {}};
}

bool BarrasArgentinaValidas(QStringView cifras) {
    // The last digit must equal the check digit computed over the first 41.
    return cifras.size() == kCifrasBarrasArgentina && SoloCifras(cifras) &&
           DigitoRg1702(cifras.chopped(1)) == cifras.back().unicode() - u'0';
}
