// Numbers and strings as the writer spells them in a PDF file: no exponent,
// no trailing zeros, so the same drawing gives the same bytes. Inline: page
// contents call them for every glyph run.
#pragma once

#include <QString>
#include <QtGlobal>

#include <cmath>
#include <cstring>
#include <string>

// The spellings below write into `p` and return the end; the std::string
// forms append. A number takes at most 24 bytes, a code 4.
inline char* EnteroEn(char* p, quint64 v) {
    int n = 1;
    for (quint64 w = v; w >= 10; w /= 10)
        ++n;
    char* fin = p + n;
    do {
        *--fin = char('0' + v % 10);
        v /= 10;
    } while (v);
    return p + n;
}

inline void Entero(std::string& s, quint64 v) {
    char tmp[20];
    s.append(tmp, size_t(EnteroEn(tmp, v) - tmp));
}

// `x` rounded half away from zero, as std::llround, without its library
// call for the values a page holds.
inline qint64 Redondear(double x) {
    if (!(std::fabs(x) < 4.0e15))
        return std::llround(x);
    qint64 n = qint64(x); // towards zero; x - n is exact here
    const double resto = x - double(n);
    if (resto >= 0.5)
        ++n;
    else if (resto <= -0.5)
        --n;
    return n;
}

// `v` with at most `decimales` decimals (0 to 6), no trailing zeros, no exponent.
inline char* NumEn(char* p, double v, int decimales = 3) {
    static constexpr qint64 kPotencias[] = {1, 10, 100, 1000, 10000, 100000, 1000000};
    const qint64 escala = kPotencias[decimales];
    qint64 n = Redondear(v * double(escala));
    if (n < 0) {
        *p++ = '-';
        n = -n;
    }
    p = EnteroEn(p, quint64(n / escala));
    qint64 fraccion = n % escala;
    if (!fraccion)
        return p;
    int d = decimales;
    while (fraccion % 10 == 0) {
        fraccion /= 10;
        --d;
    }
    *p++ = '.';
    for (int i = d - 1; i >= 0; --i) {
        p[i] = char('0' + fraccion % 10);
        fraccion /= 10;
    }
    return p + d;
}

inline void Num(std::string& s, double v, int decimales = 3) {
    char tmp[32];
    s.append(tmp, size_t(NumEn(tmp, v, decimales) - tmp));
}

inline char* Hex16En(char* p, quint16 v) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    p[0] = kHex[v >> 12];
    p[1] = kHex[(v >> 8) & 15];
    p[2] = kHex[(v >> 4) & 15];
    p[3] = kHex[v & 15];
    return p + 4;
}

inline void Hex16(std::string& s, quint16 v) {
    char tmp[4];
    s.append(tmp, size_t(Hex16En(tmp, v) - tmp));
}

// A text string as UTF-16BE with its byte-order mark, in hex.
inline std::string TextoPdf(const QString& t) {
    std::string s = "<FEFF";
    for (const QChar c : t)
        Hex16(s, c.unicode());
    s += '>';
    return s;
}
