// Fiscal requests for the tests: one authorisation per country that every
// guard lets through, read with the preset files shipped in fiscal/
// (VELQUIRA_FISCAL_DIR).
#pragma once

#include "core/fiscal/PedidoFiscal.h"

#include <QtGlobal>
#include <functional>

// Argentina's: a CAI (invented) for a valid CUIT, Factura A, point of sale 3.
inline DatosAutorizacion CaiDePrueba() {
    DatosAutorizacion a;
    a.pais = Pais::Argentina;
    a.clase = QStringLiteral("CAI");
    a.numero = QStringLiteral("12345678901234"); // invented; the CUIT is a valid one
    a.identificacion = QStringLiteral("20-05536168-2");
    a.codigoDocumento = 1;
    a.letra = QStringLiteral("A");
    a.serie = QStringLiteral("3");
    a.desde = 1;
    a.hasta = 1000;
    a.emision = QDate(2026, 1, 2);
    a.vencimiento = QDate(2027, 12, 31);
    return a;
}

// The shipped preset `nombre`; a preset that does not read stops the test.
inline PresetFiscal PresetDePrueba(const QString& nombre) {
    const LecturaPreset l = LeerArchivoPreset(QStringLiteral(VELQUIRA_FISCAL_DIR "/") + nombre);
    if (!l.error.isEmpty())
        qFatal("%s", qPrintable(l.error));
    return l.preset;
}

// A request of country `pais` ("AR", "PE", "CO", "PY") printing numbers 1 to
// `ultimo` on 2026-12-14, each of the preset's fields holding `valor(campo)`.
inline PedidoFiscal PedidoDePrueba(const QString& pais, qint64 ultimo,
                                   const std::function<QString(const CampoPreset&)>& valor) {
    PedidoFiscal q;
    q.fecha = QDate(2026, 12, 14);
    q.primero = 1;
    q.ultimo = ultimo;
    DatosAutorizacion& a = q.autorizacion;
    a.desde = 1;
    a.hasta = 1000;
    a.emision = QDate(2026, 1, 2);
    a.vencimiento = QDate(2027, 12, 31);
    if (pais == u"AR") {
        a = CaiDePrueba();
        q.preset = PresetDePrueba(QStringLiteral("ar-factura-a.json"));
        q.imprenta = {QStringLiteral("Imprenta Lugo"), QStringLiteral("30-71234567-1"),
                      QStringLiteral("1234")};
    } else if (pais == u"PE") {
        q.preset = PresetDePrueba(QStringLiteral("pe-factura.json"));
        a.pais = Pais::Peru;
        a.numero = QStringLiteral("123456789");
        a.identificacion = QStringLiteral("20512333797");
        a.serie = QStringLiteral("1");
        q.imprenta = {QStringLiteral("Imprenta Lima"), QStringLiteral("10123456781"), {}};
    } else if (pais == u"CO") {
        q.preset = PresetDePrueba(QStringLiteral("co-factura-talonario.json"));
        a.pais = Pais::Colombia;
        a.numero = QStringLiteral("18764000001234");
        a.identificacion = QStringLiteral("213.123.432-1");
        a.serie = QStringLiteral("SETP");
        q.imprenta = {QStringLiteral("Litografía Andes"), QStringLiteral("900123456-8"), {}};
    } else {
        q.preset = PresetDePrueba(QStringLiteral("py-factura-timbrado.json"));
        a.pais = Pais::Paraguay;
        a.numero = QStringLiteral("12345678");
        a.identificacion = QStringLiteral("80028061-0");
        a.serie = QStringLiteral("001-001");
        q.imprenta = {QStringLiteral("Gráfica Asunción"), QStringLiteral("80012345-0"),
                      QStringLiteral("77")};
    }
    for (const CampoPreset& c : q.preset.campos)
        q.valores[c.clave] = valor(c);
    return q;
}
