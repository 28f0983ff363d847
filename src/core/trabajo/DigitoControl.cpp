/*
 * Computes check values over the decimal digits of a text, skipping every other character, and
 * turns them into the character a box prints. Each weighted method walks the digits through
 * CifrasDesdeLaDerecha, which numbers them from the rightmost. A '-' or a letter between digits
 * therefore never shifts a weight. ValorControl picks the method. CaracterControl maps a value of
 * 0 to 9 to its digit and a mod 11 ten to K, X or nothing; an inactive method gives an empty
 * string, which differs from nothing.
 */
#include "DigitoControl.h"

namespace {
// Calls f(digit, position from the right, 0 the rightmost) for every
// decimal digit of `texto`.
template <typename F> void CifrasDesdeLaDerecha(QStringView texto, F&& f) {
    int posicion = 0;
    for (qsizetype i = texto.size() - 1; i >= 0; --i) {
        const QChar c = texto[i];
        if (c >= u'0' && c <= u'9')
            f(c.unicode() - u'0', posicion++);
    }
}

int Luhn(QStringView texto) {
    int suma = 0;
    // The check digit goes to the right: the rightmost digit of the number
    // is doubled.
    CifrasDesdeLaDerecha(texto, [&](int d, int p) {
        if (p % 2 == 0) {
            d *= 2;
            if (d > 9)
                d -= 9;
        }
        suma += d;
    });
    // Example "12": 2 doubled is 4, plus 1 is 5, check 5. The outer % 10 turns a sum that is a
    // multiple of 10 into 0 rather than 10.
    return (10 - suma % 10) % 10;
}

int Pesos31(QStringView texto) {
    int suma = 0;
    CifrasDesdeLaDerecha(texto, [&](int d, int p) { suma += d * (p % 2 == 0 ? 3 : 1); });
    return (10 - suma % 10) % 10;
}

int Modulo11(QStringView texto) {
    int suma = 0;
    // The weights 2, 3, 4, 5, 6, 7 repeat from the right; reducing at each digit keeps suma below
    // 11. Example "12": 2×2 + 1×3 = 7, value 11 - 7 = 4.
    CifrasDesdeLaDerecha(texto, [&](int d, int p) { suma = (suma + d * (2 + p % 6)) % 11; });
    // v runs from 1 to 11: 11 becomes 0, and 10 is returned for CaracterControl to settle.
    const int v = 11 - suma;
    return v == 11 ? 0 : v;
}

// The remainder of the whole number, digit by digit from the left, so that
// any length is exact.
int Modulo7(QStringView texto) {
    int resto = 0;
    for (const QChar c : texto)
        if (c >= u'0' && c <= u'9')
            resto = (resto * 10 + (c.unicode() - u'0')) % 7;
    return resto;
}
} // namespace

int ValorControl(MetodoControl metodo, QStringView texto) {
    switch (metodo) {
    case MetodoControl::Luhn:
        return Luhn(texto);
    case MetodoControl::Pesos31:
        return Pesos31(texto);
    case MetodoControl::Modulo11:
        return Modulo11(texto);
    case MetodoControl::Modulo7:
        return Modulo7(texto);
    case MetodoControl::Ninguno:
        break;
    }
    return 0;
}

std::optional<QString> CaracterControl(const DigitoControl& d, QStringView texto) {
    if (!d.activo())
        return QString();
    const int v = ValorControl(d.metodo, texto);
    // Only Modulo11 can give 10 here.
    if (v < 10)
        return QString(QChar(u'0' + v));
    switch (d.diez) {
    case DiezModulo11::K:
        return QStringLiteral("K");
    case DiezModulo11::X:
        return QStringLiteral("X");
    case DiezModulo11::Saltar:
        break;
    }
    return std::nullopt;
}

std::optional<int> SumaPesosDesdeLaDerecha(QStringView texto, std::span<const int> pesos) {
    int suma = 0;
    bool cabe = true;
    CifrasDesdeLaDerecha(texto, [&](int d, int p) {
        // Scanning goes on after the weights run out, but the result is then nothing; a text
        // without digits sums to 0.
        if (p >= static_cast<int>(pesos.size()))
            cabe = false;
        else
            suma += d * pesos[static_cast<size_t>(p)];
    });
    return cabe ? std::optional<int>(suma) : std::nullopt;
}

int Pesos31DesdeLaIzquierda(QStringView texto) {
    int cifras = 0;
    CifrasDesdeLaDerecha(texto, [&](int, int) { ++cifras; });
    // A trailing 0 adds nothing and moves the leftmost digit to a weight of 3.
    return cifras % 2 == 1 ? Pesos31(texto) : Pesos31(texto.toString() + u'0');
}

QString NombreMetodoControl(MetodoControl metodo) {
    switch (metodo) {
    case MetodoControl::Ninguno:
        return QStringLiteral("Ninguno");
    case MetodoControl::Luhn:
        return QStringLiteral("Módulo 10 (Luhn)");
    case MetodoControl::Pesos31:
        return QStringLiteral("Módulo 10 pesos 3-1");
    case MetodoControl::Modulo11:
        return QStringLiteral("Módulo 11");
    case MetodoControl::Modulo7:
        return QStringLiteral("Módulo 7");
    }
    return {};
}
