/*
 * Validates and formats taxpayer IDs for the four countries. ErrorIdentificacion first strips
 * separators with CifrasIdentificacion. It then checks the country's length range and leading two
 * digits from ReglasDe. Finally it compares the last digit with the one DigitoIdentificacion
 * computes over the rest. Suma picks each country's weights, and DigitoIdentificacion turns the
 * weighted sum into a digit by that country's own rule. The first failing check gives the message.
 */
#include "IdentificacionFiscal.h"

#include "core/trabajo/DigitoControl.h"

#include <QStringList>
#include <array>

namespace {
// Argentina and Peru weigh 5,4,3,2,7,6,5,4,3,2 from the left: the 2-to-7
// cycle of the box's mod 11 read from the right.
constexpr std::array<int, 10> kPesosCuit = {2, 3, 4, 5, 6, 7, 2, 3, 4, 5};
// The upper lengths in ReglasDe leave at most 15 body digits for Colombia and 8 for Paraguay, the
// sizes of their weight tables.
constexpr std::array<int, 15> kPesosNit = {3,  7,  13, 17, 19, 23, 29, 37,
                                           41, 43, 47, 53, 59, 67, 71};
constexpr std::array<int, 8> kPesosRucPy = {2, 3, 4, 5, 6, 7, 8, 9};

struct Reglas {
    int minimo, maximo;   // digits, check digit included
    QStringList prefijos; // the leading two digits allowed; empty: any
};

Reglas ReglasDe(Pais p) {
    switch (p) {
    case Pais::Argentina:
        return {11, 11, {"20", "23", "24", "27", "30", "33", "34", "50", "51", "55"}};
    case Pais::Peru:
        return {11, 11, {"10", "15", "17", "20"}};
    case Pais::Colombia:
        return {8, 16, {}};
    case Pais::Paraguay:
        return {2, 9, {}};
    }
    // A value outside the listed countries gets zero bounds, so every ID is then refused by
    // length.
    return {};
}

std::optional<int> Suma(Pais p, QStringView cuerpo) {
    switch (p) {
    case Pais::Argentina:
    case Pais::Peru:
        // Argentina and Peru need exactly 10 body digits. Any other length gives no sum and so no
        // check digit.
        return cuerpo.size() == 10 ? SumaPesosDesdeLaDerecha(cuerpo, kPesosCuit) : std::nullopt;
    case Pais::Colombia:
        return SumaPesosDesdeLaDerecha(cuerpo, kPesosNit);
    case Pais::Paraguay:
        return SumaPesosDesdeLaDerecha(cuerpo, kPesosRucPy);
    }
    return std::nullopt;
}

QString Longitud(const Reglas& r) {
    return r.minimo == r.maximo ? QStringLiteral("%1 cifras").arg(r.minimo)
                                : QStringLiteral("de %1 a %2 cifras").arg(r.minimo).arg(r.maximo);
}
} // namespace

std::optional<Pais> PaisDeClave(QStringView clave) {
    for (Pais p : {Pais::Argentina, Pais::Peru, Pais::Colombia, Pais::Paraguay})
        if (clave == ClavePais(p))
            return p;
    return std::nullopt;
}

QString ClavePais(Pais p) {
    static const QString claves[] = {QStringLiteral("AR"), QStringLiteral("PE"),
                                     QStringLiteral("CO"), QStringLiteral("PY")};
    // Indexes by the enum's underlying value, so both this array and the one in NombrePais must
    // keep the enum's order of countries.
    return claves[static_cast<int>(p)];
}

QString NombrePais(Pais p) {
    static const QString nombres[] = {QStringLiteral("Argentina"), QStringLiteral("Perú"),
                                      QStringLiteral("Colombia"), QStringLiteral("Paraguay")};
    return nombres[static_cast<int>(p)];
}

QString NombreIdentificacion(Pais p) {
    switch (p) {
    case Pais::Argentina:
        return QStringLiteral("CUIT");
    case Pais::Colombia:
        return QStringLiteral("NIT");
    case Pais::Peru:
    case Pais::Paraguay:
        break;
    }
    return QStringLiteral("RUC");
}

std::optional<QString> CifrasIdentificacion(QStringView texto) {
    QString cifras;
    // Hyphens, dots and spaces are dropped. Any other non-digit, or no digit at all, gives
    // nothing.
    for (QChar c : texto) {
        if (c >= u'0' && c <= u'9')
            cifras += c;
        else if (c != u'-' && c != u'.' && c != u' ')
            return std::nullopt;
    }
    return cifras.isEmpty() ? std::nullopt : std::optional<QString>(cifras);
}

std::optional<QChar> DigitoIdentificacion(Pais p, QStringView cuerpo) {
    const std::optional<int> s = Suma(p, cuerpo);
    if (!s)
        return std::nullopt;
    int d = 0;
    switch (p) {
    // For a sum of 98 the remainder is 10, giving 11 - 10 = 1. For 99 the remainder is 0, and 11 %
    // 11 gives 0.
    case Pais::Argentina:
        // 11 - 1 = 10 has no digit: 9 stands for it, as the registry's own tool does.
        d = (11 - *s % 11) % 11;
        d = d == 10 ? 9 : d;
        break;
    case Pais::Peru:
        // Remainders 0 and 1 would give 11 and 10, which % 10 brings to one digit: remainder 0
        // gives 1 and remainder 1 gives 0.
        d = (11 - *s % 11) % 10;
        break;
    case Pais::Colombia:
        // Remainders 0 and 1 are used as the digit itself. Any other remainder r gives 11 - r; for
        // example, remainder 4 gives 7.
        d = *s % 11 < 2 ? *s % 11 : 11 - *s % 11;
        break;
    case Pais::Paraguay:
        // Remainder 0 gives 0, and remainder 1 gives 10, which % 10 folds to 0.
        d = ((11 - *s % 11) % 11) % 10;
        break;
    }
    return QChar(u'0' + d);
}

QString ErrorIdentificacion(Pais p, QStringView id, const QString& campo) {
    // The label quotes the ID as typed, with its whitespace simplified, so the message shows what
    // the user wrote.
    const QString nombre = QStringLiteral("%1 (%2)").arg(campo, id.toString().simplified());
    const std::optional<QString> cifras = CifrasIdentificacion(id);
    if (!cifras)
        return QStringLiteral("Falta %1 o tiene caracteres que no son cifras.").arg(nombre);
    const Reglas r = ReglasDe(p);
    if (cifras->size() < r.minimo || cifras->size() > r.maximo)
        return QStringLiteral("%1 no es válido: debe tener %2.").arg(nombre, Longitud(r));
    // Only the first two digits are compared against the list, and only after separators are
    // removed.
    if (!r.prefijos.isEmpty() && !r.prefijos.contains(cifras->left(2)))
        return QStringLiteral("%1 no es válido: no puede empezar por %2.")
            .arg(nombre, cifras->left(2));
    const std::optional<QChar> dv = DigitoIdentificacion(p, QStringView(*cifras).chopped(1));
    if (!dv || *dv != cifras->back())
        return QStringLiteral("%1 no es válido: su dígito verificador debería ser %2.")
            .arg(nombre, dv ? QString(*dv) : QStringLiteral("otro"));
    return {};
}

QString FormatoIdentificacion(Pais p, const QString& cifras) {
    switch (p) {
    case Pais::Argentina:
        if (cifras.size() == 11)
            return cifras.left(2) + u'-' + cifras.mid(2, 8) + u'-' + cifras.right(1);
        break;
    case Pais::Colombia: {
        QString cuerpo = cifras.chopped(1);
        // A dot goes every three digits, counting from the right of the body. For example, the
        // body 900123456 becomes 900.123.456, and the check digit then follows a hyphen.
        for (qsizetype i = cuerpo.size() - 3; i > 0; i -= 3)
            cuerpo.insert(i, u'.');
        return cuerpo + u'-' + cifras.right(1);
    }
    case Pais::Paraguay:
        if (cifras.size() >= 2)
            return cifras.chopped(1) + u'-' + cifras.right(1);
        break;
    case Pais::Peru:
        break;
    }
    // Peru, and Argentine or Paraguayan IDs of an unexpected length, are returned as bare digits.
    return cifras;
}
