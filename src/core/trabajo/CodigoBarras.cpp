/*
 * Turns a box's barcode settings into text: the display name of a symbology, and the symbol's
 * content built from a template whose {field} markers are replaced by the box's number or check
 * digit. ErrorPlantilla runs the same fill with placeholder values, so that a bad template is
 * caught before any number exists.
 */
#include "CodigoBarras.h"

// A value outside the enum gives an empty name.
QString NombreSimbologia(Simbologia s) {
    switch (s) {
    case Simbologia::Ninguna:
        return QStringLiteral("Ninguno");
    case Simbologia::Code128:
        return QStringLiteral("Code 128");
    case Simbologia::Code39:
        return QStringLiteral("Code 39");
    case Simbologia::Itf:
        return QStringLiteral("Interleaved 2 of 5");
    case Simbologia::Ean13:
        return QStringLiteral("EAN-13");
    case Simbologia::Qr:
        return QStringLiteral("QR Code");
    case Simbologia::DataMatrix:
        return QStringLiteral("Data Matrix");
    case Simbologia::Pdf417:
        return QStringLiteral("PDF417");
    }
    return {};
}

bool EsCampoControl(QStringView campo) {
    return campo == u"dvnumero" || campo == u"dv";
}

Contenido LlenarPlantilla(const QString& plantilla, const QString& textoCuadro,
                          const QString& numero, const QString& control, bool hayControl) {
    // With no template the content is the box's own text, trimmed, and there is never an error.
    if (plantilla.isEmpty())
        return {textoCuadro.trimmed(), {}};
    Contenido c;
    qsizetype i = 0;
    while (i < plantilla.size()) {
        const qsizetype abre = plantilla.indexOf(u'{', i);
        if (abre < 0) {
            c.texto += plantilla.mid(i);
            break;
        }
        c.texto += plantilla.mid(i, abre - i);
        // Text outside braces is copied as it stands, and so is a lone "}". The field runs to the
        // first "}" after the "{", so "{a{b}" names the field "a{b" and is refused as unknown.
        const qsizetype cierra = plantilla.indexOf(u'}', abre);
        if (cierra < 0)
            return {{},
                    QStringLiteral("a la plantilla le falta la «}» del campo que empieza en "
                                   "«%1»")
                        .arg(plantilla.mid(abre, 20))};
        const QString campo = plantilla.mid(abre + 1, cierra - abre - 1);
        if (campo == u"numero") {
            c.texto += numero;
        } else if (EsCampoControl(campo) && hayControl) {
            c.texto += control;
        } else if (EsCampoControl(campo)) {
            return {{},
                    QStringLiteral("la plantilla lleva {%1} y el cuadro no tiene dígito de "
                                   "control")
                        .arg(campo)};
        } else if (campo == u"libro") {
            // {libro} is refused here whatever the job's state.
            return {{},
                    QStringLiteral("la plantilla lleva {libro} y el trabajo no está "
                                   "numerado por libros")};
        } else {
            return {{},
                    QStringLiteral("la plantilla lleva el campo {%1}, que no existe (los "
                                   "campos son {numero} y {dvnumero}, o {dv})")
                        .arg(campo.left(40))};
        }
        // Scanning resumes after the closing brace.
        i = cierra + 1;
    }
    return c;
}

// Errors depend only on the template and on hayControl, so "0" for the number and the check digit
// and an empty box text find the same errors that any real number would.
QString ErrorPlantilla(const QString& plantilla, bool hayControl) {
    return LlenarPlantilla(plantilla, {}, QStringLiteral("0"), QStringLiteral("0"), hayControl)
        .error;
}
