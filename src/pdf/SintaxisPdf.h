// Numbers and strings as the writer spells them in a PDF file: no exponent,
// no trailing zeros, so the same drawing gives the same bytes. Inline: page
// contents call them for every glyph run.
#pragma once

#include <QString>
#include <QtGlobal>

#include <cmath>
#include <string>

inline void Entero(std::string& s, quint64 v) {
    char tmp[24];
    char* p = tmp + sizeof tmp;
    do {
        *--p = char('0' + v % 10);
        v /= 10;
    } while (v);
    s.append(p, size_t(tmp + sizeof tmp - p));
}

// `v` with at most `decimales` decimals (0 to 6), no trailing zeros, no exponent.
inline void Num(std::string& s, double v, int decimales = 3) {
    static constexpr qint64 kPotencias[] = {1, 10, 100, 1000, 10000, 100000, 1000000};
    const qint64 escala = kPotencias[decimales];
    qint64 n = std::llround(v * double(escala));
    if (n < 0) {
        s += '-';
        n = -n;
    }
    Entero(s, quint64(n / escala));
    qint64 fraccion = n % escala;
    if (!fraccion)
        return;
    int d = decimales;
    while (fraccion % 10 == 0) {
        fraccion /= 10;
        --d;
    }
    s += '.';
    char tmp[8];
    for (int i = d - 1; i >= 0; --i) {
        tmp[i] = char('0' + fraccion % 10);
        fraccion /= 10;
    }
    s.append(tmp, size_t(d));
}

inline void Hex16(std::string& s, quint16 v) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    s += kHex[v >> 12];
    s += kHex[(v >> 8) & 15];
    s += kHex[(v >> 4) & 15];
    s += kHex[v & 15];
}

// A text string as UTF-16BE with its byte-order mark, in hex.
inline std::string TextoPdf(const QString& t) {
    std::string s = "<FEFF";
    for (const QChar c : t)
        Hex16(s, c.unicode());
    s += '>';
    return s;
}
