/*
 * Checks a fiscal request and returns its refusals and warnings as Spanish messages.
 * ErroresAutorizacion checks the authorisation against the preset alone. ComprobarPedido adds the
 * run's date and numbers, the header values and the shop's profile, then the barcode for presets
 * that use one. Warnings are computed only when no refusal was found. Each helper appends to one
 * shared list, so a single request can get several refusals at once.
 */
#include "GuardasFiscales.h"

#include "core/fiscal/BarrasArgentina.h"
#include "core/trabajo/Valores.h"

#include <QLocale>
#include <QRegularExpression>

namespace {
bool Coincide(const QString& patron, const QString& texto) {
    // anchoredPattern makes the pattern match the whole text, not just a part of it. A new
    // expression is compiled on each call.
    return QRegularExpression(QRegularExpression::anchoredPattern(patron)).match(texto).hasMatch();
}

QString Cifras(qint64 n) {
    return FormatoMiles(n, QLocale(QLocale::Spanish));
}

void ErroresSerie(const PresetFiscal& p, const DatosAutorizacion& a, QStringList& e) {
    // The name comes with its article ("el prefijo", "la serie").
    QString nombre = p.serie.nombre;
    // The preset's name begins with a lower-case article, so its first letter is raised to start
    // the sentence.
    if (!nombre.isEmpty())
        nombre[0] = nombre[0].toUpper();
    // The width is tested first and the pattern only if the width passes, so an overlong series
    // gets one message. A width of 0 leaves only the pattern check.
    if (p.serie.ancho > 0 && a.serie.size() > p.serie.ancho)
        e.append(QStringLiteral("%1 (%2) es más largo que su ancho legal: %3 caracteres como "
                                "máximo.")
                     .arg(nombre, a.serie)
                     .arg(p.serie.ancho));
    else if (!Coincide(p.serie.patron, a.serie))
        e.append(QStringLiteral("%1 (%2) no es válido: debe tener %3.")
                     .arg(nombre, a.serie, p.serie.descripcion));
}

void ErroresRango(const PresetFiscal& p, const DatosAutorizacion& a, QStringList& e) {
    if (a.desde < 1)
        e.append(QStringLiteral("El rango autorizado debe empezar en el número 1 o más (empieza en "
                                "%1).")
                     .arg(a.desde));
    if (a.desde > a.hasta)
        e.append(QStringLiteral("El rango autorizado está invertido: desde %1 hasta %2.")
                     .arg(Cifras(a.desde), Cifras(a.hasta)));
    // tope is 10 raised to the number of digits. With 8 digits it is 100000000, so 99999999 passes
    // and 100000000 is refused.
    if (p.cifrasNumero > 0) {
        qint64 tope = 1;
        for (int i = 0; i < p.cifrasNumero; ++i)
            tope *= 10;
        if (a.hasta >= tope)
            e.append(QStringLiteral("El número «hasta» del rango (%1) es más largo que su ancho "
                                    "legal: %2 cifras.")
                         .arg(a.hasta)
                         .arg(p.cifrasNumero));
    }
}

void ErroresFechas(const PresetFiscal& p, const DatosAutorizacion& a, QStringList& e) {
    if (p.vence && !a.vencimiento.isValid())
        e.append(QStringLiteral("Falta la fecha de vencimiento de la autorización (%1).")
                     .arg(p.claseAutorizacion));
    // The order of the dates is compared only when both are given. A missing expiry alone is
    // refused only for presets whose authorisation expires.
    if (a.emision.isValid() && a.vencimiento.isValid() && a.vencimiento < a.emision)
        e.append(QStringLiteral("La fecha de vencimiento (%1) es anterior a la de emisión (%2).")
                     .arg(FechaFiscal(a.vencimiento), FechaFiscal(a.emision)));
}

void ErroresTirada(const PedidoFiscal& q, QStringList& e) {
    const DatosAutorizacion& a = q.autorizacion;
    const PresetFiscal& p = q.preset;
    // The date checks form a chain, so only the first that applies is reported. The expiry and
    // issue checks run only for a valid date inside the preset's validity.
    if (!q.fecha.isValid())
        e.append(QStringLiteral("Falta la fecha de impresión."));
    else if (!PresetVigente(p, q.fecha))
        e.append(QStringLiteral("Las reglas del preset «%1» no rigen el %2 (rigen %3).")
                     .arg(p.titulo, FechaFiscal(q.fecha),
                          p.vigenteHasta.isValid()
                              ? QStringLiteral("del %1 al %2")
                                    .arg(FechaFiscal(p.vigenteDesde), FechaFiscal(p.vigenteHasta))
                              : QStringLiteral("desde el %1").arg(FechaFiscal(p.vigenteDesde))));
    else if (a.vencimiento.isValid() && q.fecha > a.vencimiento)
        e.append(QStringLiteral("La autorización (%1 %2) venció el %3: no se imprime después del "
                                "vencimiento.")
                     .arg(p.claseAutorizacion, a.numero, FechaFiscal(a.vencimiento)));
    else if (a.emision.isValid() && q.fecha < a.emision)
        e.append(QStringLiteral("La autorización (%1 %2) se emitió el %3: no se imprime antes.")
                     .arg(p.claseAutorizacion, a.numero, FechaFiscal(a.emision)));
    // Numbers outside the authorised range are checked only when the run is not inverted. They are
    // shown in the preset's legal format, with the series.
    if (q.primero > q.ultimo)
        e.append(QStringLiteral("La tirada está invertida: del número %1 al %2.")
                     .arg(Cifras(q.primero), Cifras(q.ultimo)));
    else if (q.primero < a.desde || q.ultimo > a.hasta)
        e.append(QStringLiteral("Los números %1 a %2 salen del rango autorizado (%3 a %4).")
                     .arg(NumeroLegal(p, a.serie, q.primero), NumeroLegal(p, a.serie, q.ultimo),
                          NumeroLegal(p, a.serie, a.desde), NumeroLegal(p, a.serie, a.hasta)));
}

// The header values the preset requires, and the shop's data its texts print.
void ErroresCampos(const PedidoFiscal& q, QStringList& e) {
    for (const CampoPreset& c : q.preset.campos)
        if (c.requerido && q.valores.value(c.clave).trimmed().isEmpty())
            e.append(QStringLiteral("Falta el campo obligatorio «%1».").arg(c.rotulo));
    // A placeholder such as {imprenta} anywhere in the header or footer requires that profile
    // value. A text without the placeholder needs nothing.
    const QString textos = (q.preset.encabezado + q.preset.pie).join(u'\n');
    const QString id = NombreIdentificacion(q.preset.pais);
    const struct {
        const char16_t* campo;
        QString valor, nombre;
    } imprenta[] = {
        {u"{imprenta}", q.imprenta.nombre, QStringLiteral("el nombre")},
        {u"{imprentaId}", q.imprenta.identificacion, QStringLiteral("el ") + id},
        {u"{imprentaRegistro}", q.imprenta.registro, QStringLiteral("el número de habilitación")}};
    for (const auto& i : imprenta)
        if (textos.contains(i.campo) && i.valor.trimmed().isEmpty())
            e.append(
                QStringLiteral("Falta %1 de la imprenta en su perfil (Opciones).").arg(i.nombre));
    // The shop's ID is checked for form only when it is given. An empty one is reported above only
    // if a text prints it.
    if (!q.imprenta.identificacion.trimmed().isEmpty())
        if (QString m = ErrorIdentificacion(q.preset.pais, q.imprenta.identificacion,
                                            QStringLiteral("El %1 de la imprenta").arg(id));
            !m.isEmpty())
            e.append(m);
}

QStringList Avisos(const PedidoFiscal& q) {
    QStringList avisos;
    const DatosAutorizacion& a = q.autorizacion;
    // Avisos runs only when there are no errors, so the run lies inside the range, total is at
    // least 1 and quedan is never negative. With a range of 1 to 1000 and ultimo 950, quedan is
    // 50; since 5000 <= 10000, the operator is warned.
    const qint64 total = a.hasta - a.desde + 1;
    const qint64 quedan = a.hasta - q.ultimo;
    if (quedan * 100 <= total * kPorcentajeAvisoRango)
        avisos.append(
            QStringLiteral("Después de esta tirada quedan %1 de los %2 números autorizados: "
                           "pida una nueva autorización (%3).")
                .arg(Cifras(quedan), Cifras(total), q.preset.claseAutorizacion));
    // A print date past the expiry is a refusal, so it cannot reach this point. A run 30 days or
    // fewer before the expiry gets a warning.
    if (a.vencimiento.isValid() && q.fecha.daysTo(a.vencimiento) <= kDiasAvisoVencimiento)
        avisos.append(QStringLiteral("La autorización (%1) vence el %2, dentro de %3 días.")
                          .arg(q.preset.claseAutorizacion, FechaFiscal(a.vencimiento))
                          .arg(q.fecha.daysTo(a.vencimiento)));
    // Each entry the preset lists under porVerificar becomes one warning.
    for (const QString& v : q.preset.porVerificar)
        avisos.append(QStringLiteral("Por verificar: %1").arg(v));
    return avisos;
}
} // namespace

QStringList ErroresAutorizacion(const PresetFiscal& p, const DatosAutorizacion& a) {
    QStringList e;
    if (a.pais != p.pais)
        e.append(QStringLiteral("La autorización es de %1 y el preset de %2.")
                     .arg(NombrePais(a.pais), NombrePais(p.pais)));
    if (p.codigo > 0 && a.codigoDocumento != p.codigo)
        e.append(QStringLiteral("La autorización es para el comprobante de código %1 y el preset "
                                "para el %2.")
                     .arg(a.codigoDocumento)
                     .arg(p.codigo));
    if (!Coincide(p.patronAutorizacion, a.numero))
        e.append(QStringLiteral("El número de %1 (%2) no es válido: debe tener %3.")
                     .arg(p.claseAutorizacion, a.numero, p.descripcionAutorizacion));
    // The issuer's ID is checked against the country's rules for length, prefix and check digit,
    // and the message names the country's kind of ID.
    if (QString m = ErrorIdentificacion(
            p.pais, a.identificacion,
            QStringLiteral("El %1 del emisor").arg(NombreIdentificacion(p.pais)));
        !m.isEmpty())
        e.append(m);
    ErroresSerie(p, a, e);
    ErroresRango(p, a, e);
    ErroresFechas(p, a, e);
    return e;
}

VeredictoFiscal ComprobarPedido(const PedidoFiscal& q) {
    VeredictoFiscal v;
    v.errores = ErroresAutorizacion(q.preset, q.autorizacion);
    ErroresTirada(q, v.errores);
    ErroresCampos(q, v.errores);
    // The barcode is built only when everything else passed, so a field already refused is not
    // reported a second time through it.
    if (v.errores.isEmpty() && q.preset.barras == ReglaBarras::Rg1702)
        if (const BarrasArgentina b = ContenidoBarrasArgentina(q.autorizacion); !b.error.isEmpty())
            v.errores.append(b.error);
    // Warnings are left empty while any refusal stands.
    if (v.errores.isEmpty())
        v.avisos = Avisos(q);
    return v;
}
