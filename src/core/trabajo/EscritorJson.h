// JSON written member by member, the same bytes for the same values: the
// ".zulx" job file, the fingerprints of what a box adds over version 1, and
// the run log's lines.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QStringView>

#include <charconv>
#include <cmath>
#include <system_error>
#include <vector>

class EscritorJson {
public:
    // Two blanks an indent level, one member or element a line, and ": "
    // after a key: the form docs/zulx.md fixes, so that the same job always
    // gives the same bytes and members kept from a newer file fit in again.
    // Compact: no blank at all, one line (the run log's).
    explicit EscritorJson(bool compacto = false) : m_compacto(compacto) {}

    QByteArray& salida() { return m_salida; }

    void abrir(char c) {
        m_salida += c;
        m_vacio.push_back(true);
    }
    void cerrar(char c) {
        const bool vacio = m_vacio.back();
        m_vacio.pop_back();
        if (!vacio && !m_compacto) {
            m_salida += '\n';
            sangria();
        }
        m_salida += c;
    }
    // The next member's key, as written (with its quotes).
    void clave(QByteArrayView escrita) {
        separar();
        m_salida += escrita;
        m_salida += m_compacto ? ":" : ": ";
    }
    void miembro(QByteArrayView escrita, QByteArrayView valor) {
        clave(escrita);
        m_salida += valor;
    }
    // The next element of an array; its value follows.
    void elemento() { separar(); }
    void elemento(QByteArrayView valor) {
        separar();
        m_salida += valor;
    }

private:
    void separar() {
        if (!m_vacio.back())
            m_salida += ',';
        m_vacio.back() = false;
        if (m_compacto)
            return;
        m_salida += '\n';
        sangria();
    }
    void sangria() { m_salida.append(2 * static_cast<qsizetype>(m_vacio.size()), ' '); }

    bool m_compacto;
    QByteArray m_salida;
    std::vector<bool> m_vacio; // per open object or array: nothing in it yet
};

// A text in quotes, escaped, in UTF-8.
QByteArray TextoJson(QStringView s);

inline QByteArray EnteroJson(qint64 v) {
    return QByteArray::number(v);
}

inline QByteArray BooleanoJson(bool v) {
    return v ? QByteArrayLiteral("true") : QByteArrayLiteral("false");
}

// The shortest decimal that reads back as exactly `v`: a whole number with
// all its digits, others without exponent from 0.000001 up. A value that is
// no number is written as null, which the readers refuse.
template <typename T> QByteArray RealJson(T v) {
    if (!std::isfinite(v))
        return QByteArrayLiteral("null");
    if (v == std::floor(v) && std::fabs(v) < T(1e15))
        return EnteroJson(static_cast<qint64>(v));
    char buf[400]; // the longest fixed form of a double has 309 integer digits
    const auto formato =
        std::fabs(v) >= T(1e-6) ? std::chars_format::fixed : std::chars_format::scientific;
    const auto r = std::to_chars(buf, buf + sizeof buf, v, formato);
    if (r.ec != std::errc())
        return QByteArrayLiteral("null");
    return QByteArray(buf, r.ptr - buf);
}
