/*
 * Formats a request's series, numbers and dates as the forms print them, and fills the {field}
 * placeholders of preset texts. Fixed fields come from the preset, the authorisation, the print
 * shop and the run; any other field comes from the request's valores.
 */
#include "PedidoFiscal.h"

#include "core/fiscal/IdentificacionFiscal.h"

#include <QRegularExpression>

// rightJustified pads but never cuts: series «3» with width 5 gives «00003», and a longer series
// stays whole.
QString SerieLegal(const PresetFiscal& p, const QString& serie) {
    return p.serie.rellenar ? serie.rightJustified(p.serie.ancho, u'0') : serie;
}

QString PrefijoNumero(const PresetFiscal& p, const QString& serie) {
    const QString s = SerieLegal(p, serie);
    // With no series there is no separator either.
    return s.isEmpty() ? s : s + p.separador;
}

QString NumeroLegal(const PresetFiscal& p, const QString& serie, qint64 numero) {
    // cifrasNumero is the field width, filled with zeros. Series «3», width 5, padding on,
    // separator «-», 8 digits and number 1 give «00003-00000001»; a width of 0 pads nothing.
    return PrefijoNumero(p, serie) +
           QStringLiteral("%1").arg(numero, p.cifrasNumero, 10, QChar(u'0'));
}

QString FechaFiscal(QDate d) {
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

namespace {
// An ID whose digits cannot be extracted prints as typed.
QString Identificacion(Pais pais, const QString& id) {
    const auto cifras = CifrasIdentificacion(id);
    return cifras ? FormatoIdentificacion(pais, *cifras) : id;
}

QString ValorCampo(const QString& campo, const PedidoFiscal& q) {
    const DatosAutorizacion& a = q.autorizacion;
    const PresetFiscal& p = q.preset;
    // In the order of CamposFijosPreset.
    static const QStringList fijos = CamposFijosPreset();
    // indexOf gives -1 for a name that is not fixed, and that name falls through to the request's
    // values.
    switch (fijos.indexOf(campo)) {
    case 0:
        return p.documento;
    case 1:
        return p.letra;
    case 2:
        // The code has at least two digits: code 1 prints «01».
        return QStringLiteral("%1").arg(p.codigo, 2, 10, QChar(u'0'));
    case 3:
        return Identificacion(p.pais, a.identificacion);
    case 4:
        return a.numero;
    case 5:
        return FechaFiscal(a.emision);
    case 6:
        return FechaFiscal(a.vencimiento);
    case 7:
        return SerieLegal(p, a.serie);
    case 8:
        return NumeroLegal(p, a.serie, a.desde);
    case 9:
        return NumeroLegal(p, a.serie, a.hasta);
    case 10:
        return NumeroLegal(p, a.serie, q.primero);
    case 11:
        return NumeroLegal(p, a.serie, q.ultimo);
    case 12:
        return q.imprenta.nombre;
    case 13:
        return Identificacion(p.pais, q.imprenta.identificacion);
    case 14:
        return q.imprenta.registro;
    case 15:
        return FechaFiscal(q.fecha);
    default:
        break;
    }
    // An optional field not filled prints nothing (the reader let only known fields in).
    return q.valores.value(campo);
}
} // namespace

QString LlenarTextoFiscal(const QString& texto, const PedidoFiscal& pedido) {
    // Only names made of letters and digits are replaced. A name that is neither fixed nor in
    // valores becomes empty, and braces around anything else stay as typed.
    static const QRegularExpression kCampo(QStringLiteral("\\{([A-Za-z0-9]+)\\}"));
    QString r;
    qsizetype desde = 0;
    for (const auto& m : kCampo.globalMatch(texto)) {
        // Copies the text that lies between the previous match and this one.
        r += QStringView(texto).mid(desde, m.capturedStart() - desde);
        r += ValorCampo(m.captured(1), pedido);
        desde = m.capturedEnd();
    }
    r += QStringView(texto).mid(desde);
    return r;
}
