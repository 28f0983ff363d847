/*
 * Reads and writes the program's numbers and booleans as text. LeerNumero tries plain integers
 * first, and otherwise turns either decimal separator into a point and parses with the C locale.
 * LeerNumeroAgrupado removes the locale's group separator only when the text is grouped exactly,
 * then hands over to LeerNumero. The writers build on FormatoGeneral, and the file forms add
 * blanks around it. ConvertirEntero and ConvertirReal wrap the reading and throw Falla when it
 * fails, with integers rounded half to even first.
 */
#include "Valores.h"

#include "core/fallas/Falla.h"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <limits>

// Under to-nearest-even, 2.5 gives 2 and 3.5 gives 4. A different mode is replaced for the thread
// and stays replaced after the call.
double RedondearPar(double v) {
    // nearbyint honours the current rounding mode, which is to-nearest-even
    // unless someone changed it; make sure.
    if (std::fegetround() != FE_TONEAREST)
        std::fesetround(FE_TONEAREST);
    return std::nearbyint(v);
}

namespace {
// A whole number of at most 15 digits, a sign before them ("-12", "+7",
// " 000123 "): the fields of a job file nearly always are, and read
// directly they are exactly what the general reading gives.
std::optional<double> LeerEntero(QStringView t) {
    // Callers pass trimmed, non-empty text, since front() needs at least one character.
    qsizetype i = 0;
    const bool negativo = t.front() == u'-';
    if (negativo || t.front() == u'+')
        ++i;
    // A lone sign gives nothing. At most 15 digits keeps v below 10^15, so it fits qint64 and
    // converts to double exactly.
    if (i == t.size() || t.size() - i > 15)
        return std::nullopt;
    qint64 v = 0;
    for (; i < t.size(); ++i) {
        const char16_t c = t[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        v = v * 10 + (c - u'0');
    }
    // "-0" gives negative zero.
    return negativo ? -static_cast<double>(v) : static_cast<double>(v);
}
} // namespace

std::optional<double> LeerNumero(QStringView texto) {
    const QStringView t = texto.trimmed();
    if (t.isEmpty() || t.size() > 64)
        return std::nullopt;
    // Any text that is not a plain integer, such as "1,5" or "2e3", falls through to the general
    // reading.
    if (const auto entero = LeerEntero(t))
        return entero;
    QByteArray a;
    a.reserve(t.size());
    // Both separators become '.', and a second one rejects the text. So "1.250.000" gives nothing
    // here, and only LeerNumeroAgrupado reads grouping.
    int separadores = 0;
    for (const QChar ch : t) {
        const char16_t c = ch.unicode();
        if (c == ',' || c == '.') {
            a.append('.');
            ++separadores;
        } else if ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == 'e' || c == 'E') {
            a.append(static_cast<char>(c));
        } else {
            // Any other character rejects the whole text, e.g. "12 cm".
            return std::nullopt;
        }
    }
    if (separadores > 1)
        return std::nullopt;
    bool ok = false;
    const double v = QLocale::c().toDouble(QLatin1StringView(a), &ok);
    // Overflowing text such as "1e999" does not come back as a value.
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

namespace {
bool SoloCifras(QStringView d) {
    return std::all_of(d.begin(), d.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// "1.250.000" with `grupo` ".": one to three digits (a sign before them),
// then groups of three.
bool Agrupado(QStringView t, QChar grupo) {
    // "-1.250.000" with '.' splits into "-1", "250", "000" and is accepted. "12.5" fails, because
    // "5" is not three digits, so it is read as a decimal.
    const QList<QStringView> partes = t.split(grupo);
    if (partes.size() < 2)
        return false;
    QStringView primera = partes.first();
    if (primera.startsWith(u'-') || primera.startsWith(u'+'))
        primera = primera.mid(1);
    if (primera.isEmpty() || primera.size() > 3 || !SoloCifras(primera))
        return false;
    return std::all_of(partes.begin() + 1, partes.end(),
                       [](QStringView p) { return p.size() == 3 && SoloCifras(p); });
}
} // namespace

std::optional<double> LeerNumeroAgrupado(QStringView texto, const QLocale& idioma) {
    const QStringView t = texto.trimmed();
    const QString grupo = idioma.groupSeparator();
    // In English, "1.250" does not split on ',' and LeerNumero reads it as 1.25. In Spanish it is
    // grouped and gives 1250.
    if (grupo.size() != 1 || t.size() > 64 || !Agrupado(t, grupo.front()))
        return LeerNumero(t);
    return LeerNumero(t.toString().remove(grupo.front()));
}

bool LeerBooleano(QStringView texto) {
    const QStringView t = texto.trimmed();
    // The comparison is case-sensitive, so empty text or "falso" reads as true.
    return !(t == u"Falso" || t == u"False");
}

QString PalabraBooleana(bool valor, const QLocale& idioma) {
    if (idioma.language() == QLocale::Spanish)
        return valor ? QStringLiteral("Verdadero") : QStringLiteral("Falso");
    return valor ? QStringLiteral("True") : QStringLiteral("False");
}

QString EscribirEntero(qint64 valor) {
    QString s = QString::number(valor);
    // The blank takes the minus sign's place: 5 gives " 5 " and -5 gives "-5 ".
    if (valor >= 0)
        s.prepend(u' ');
    s.append(u' ');
    return s;
}

QString FormatoGeneral(double valor, const QLocale& idioma, bool enteroCompleto) {
    QString s;
    // Below 1e15 the cast is exact, so 12345678 is written whole instead of as 1.234568E+07.
    if (enteroCompleto && valor == std::floor(valor) && std::fabs(valor) < 1e15) {
        s = QString::number(static_cast<qint64>(valor));
    } else {
        s = QString::number(valor, 'g', 7); // exponent below 1e-5 and from 1e7
        const qsizetype e = s.indexOf(u'e');
        if (e >= 0)
            s[e] = u'E';
        // The '.' is replaced after the 'e' becomes 'E', so Spanish gives "1,234568E+07".
        s.replace(u'.', idioma.decimalPoint());
    }
    return s;
}

QString EscribirReal(double valor, const QLocale& idioma, bool enteroCompleto) {
    QString s = FormatoGeneral(valor, idioma, enteroCompleto);
    if (!s.startsWith(u'-'))
        s.prepend(u' ');
    s.append(u' ');
    return s;
}

qint64 ConvertirEntero(QStringView texto, qint64 minimo, qint64 maximo, const QString& donde) {
    const auto v = LeerNumero(texto);
    if (!v)
        throw Falla{CodigoFalla::TiposNoCoinciden,
                    QStringLiteral("No coinciden los tipos: %1 no es un número («%2»).")
                        .arg(donde, texto.left(40).toString())};
    // The range check applies to the rounded value. With maximo 10, "10.5" rounds to 10 and
    // passes, while "10.6" rounds to 11 and throws.
    const double r = RedondearPar(*v);
    if (r < static_cast<double>(minimo) || r > static_cast<double>(maximo))
        throw Falla{CodigoFalla::Desbordamiento,
                    QStringLiteral("Desbordamiento: %1 está fuera de límites («%2»).")
                        .arg(donde, texto.left(40).toString())};
    return static_cast<qint64>(r);
}

double ConvertirReal(QStringView texto, const QString& donde) {
    const auto v = LeerNumero(texto);
    if (!v)
        throw Falla{CodigoFalla::TiposNoCoinciden,
                    QStringLiteral("No coinciden los tipos: %1 no es un número («%2»).")
                        .arg(donde, texto.left(40).toString())};
    return *v;
}

bool TextoSigueSiendoNumero(const QString& texto, int desde, int largo, const QString& tecla) {
    QString t = texto;
    t.replace(desde, largo, tecla);
    // For "12" with tecla "," added at 2, the test text is "012,". A lone "," becomes "0,", and
    // "5-" becomes "05-", which fails.
    const QString prueba = t.startsWith(u'-') ? QStringLiteral("-0") + t.mid(1) : u'0' + t;
    return t == u"-" || LeerNumero(prueba).has_value();
}

QString FormatoFijo(double valor, const QLocale& idioma, int enteros) {
    // The 3 counts the point and two decimals. With enteros 2, 3.456 gives "3.46" padded to
    // "03.46".
    QString s = QString::number(std::fabs(valor), 'f', 2).rightJustified(enteros + 3, u'0');
    // -0.001 shows as "0.00", so it gets no minus.
    const bool cero = s.count(u'0') == s.size() - 1; // only zeros and the point
    s.replace(u'.', idioma.decimalPoint());
    return valor < 0 && !cero ? u'-' + s : s;
}

QString FormatoMiles(qint64 valor, const QLocale& idioma) {
    // The value is negated as -(valor+1)+1 in unsigned arithmetic, so the minimum qint64 becomes
    // 2^63 without overflowing.
    QString digitos = QString::number(valor < 0 ? -(valor + 1) + quint64{1} : quint64(valor));
    // Separators are inserted from the right, which leaves the earlier indices in place. "1234567"
    // gets one at 4 and then at 1, giving "1.234.567".
    for (qsizetype i = digitos.size() - 3; i > 0; i -= 3)
        digitos.insert(i, idioma.groupSeparator());
    return valor < 0 ? idioma.negativeSign() + digitos : digitos;
}

QString Miles(qint64 valor) {
    return FormatoMiles(valor, QLocale(QLocale::Spanish));
}
