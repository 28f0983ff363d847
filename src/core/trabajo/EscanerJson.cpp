/*
 * Scans a JSON text by hand, byte by byte, without building any values. RevisarJson runs an
 * Escaner in checking mode over a whole text and returns the first problem it meets, with a path
 * built from the stack of open members and elements. MiembrosJson, ElementosJson and ValorJson run
 * one in plain mode from a given offset to cut an already checked text into written spans.
 * Decodificar resolves a string's escapes, both for comparing keys and for the decoded keys handed
 * back. A scanner is used once: its position, stack, control-character flag and recorded problem
 * carry across the calls it makes into itself.
 */
#include "EscanerJson.h"

#include <QHash>
#include <algorithm>
#include <cctype>
#include <vector>

namespace {

bool EsBlanco(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

int ValorHex(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// A "\u" escape's four digits at `p`; -1 when they are not four hex digits.
int Unidad(QByteArrayView p) {
    if (p.size() < 4)
        return -1;
    int u = 0;
    for (int k = 0; k < 4; ++k) {
        const int d = ValorHex(p[k]);
        if (d < 0)
            return -1;
        u = u * 16 + d;
    }
    return u;
}

char16_t Escapado(char c) {
    switch (c) {
    case 'b':
        return u'\b';
    case 'f':
        return u'\f';
    case 'n':
        return u'\n';
    case 'r':
        return u'\r';
    case 't':
        return u'\t';
    default:
        return static_cast<char16_t>(static_cast<unsigned char>(c)); // " \ and /
    }
}

// The characters of a string written with its quotes, escapes resolved.
QString Decodificar(QByteArrayView escrita) {
    // Drops the two quotes, so `escrita` has to include both. A string without any backslash is
    // decoded from UTF-8 in one go.
    const QByteArrayView dentro = escrita.sliced(1, escrita.size() - 2);
    if (!dentro.contains('\\'))
        return QString::fromUtf8(dentro);
    QString s;
    qsizetype desde = 0; // start of the plain run before the next escape
    for (qsizetype i = 0; i < dentro.size(); ++i) {
        if (dentro[i] != '\\')
            continue;
        // A run ends only at a backslash, never inside a UTF-8 sequence.
        s += QString::fromUtf8(dentro.sliced(desde, i - desde));
        // A lone backslash at the very end stops decoding; the run before it has already been
        // added.
        if (++i >= dentro.size())
            break;
        if (dentro[i] == 'u') {
            const int u = Unidad(dentro.sliced(i + 1));
            s += QChar(static_cast<char16_t>(std::max(u, 0)));
            i += 4;
        } else {
            s += QChar(Escapado(dentro[i]));
        }
        desde = i + 1;
    }
    if (desde < dentro.size())
        s += QString::fromUtf8(dentro.sliced(desde));
    return s;
}

// Walks one JSON value. With `revisar` it also bounds the nesting and looks
// for repeated keys, keeping the path to name where; without, it only finds
// where values end.
class Escaner {
public:
    Escaner(QByteArrayView t, int maxNiveles, bool revisar, qsizetype maxExtra = 0)
        : m_t(t), m_max(maxNiveles), m_revisar(revisar), m_maxExtra(maxExtra) {}

    qsizetype posicion() const { return m_i; }
    void ir(qsizetype i) { m_i = i; }
    // Reading past the end gives '\0', which matches no JSON delimiter, so every look-ahead loop
    // stops there.
    char mirar() const { return m_i < m_t.size() ? m_t[m_i] : '\0'; }
    void blancos() {
        while (m_i < m_t.size() && EsBlanco(m_t[m_i]))
            ++m_i;
    }
    bool valor(int nivel);
    bool cadena();
    std::optional<ProblemaJson> problema() const { return m_problema; }

private:
    // One level of the path to the value being scanned: an array index, or the written span of a
    // key.
    struct Paso {
        bool enLista = false;
        qsizetype indice = 0;
        TramoJson clave;
    };
    // A key's written span together with the hash of its decoded UTF-8 form, for sinRepetidas.
    struct Clave {
        size_t hash;
        TramoJson tramo;
    };

    bool objeto(int nivel);
    bool lista(int nivel);
    bool escalar();
    bool numero();
    bool sinRepetidas(std::vector<Clave>& claves);
    bool fallar(const QString& motivo);
    QString clave(TramoJson t) const { return Decodificar(m_t.sliced(t.desde, t.hasta - t.desde)); }

    QByteArrayView m_t;
    qsizetype m_i = 0;
    int m_max;
    bool m_revisar;
    qsizetype m_maxExtra;
    bool m_control = false; // a string stopped at a raw control character
    QList<Paso> m_pila;
    std::optional<ProblemaJson> m_problema;
};

// Always returns false, so callers can write `return fallar(...)`. A stack of key "cuadros", index
// 3 and key "extra" gives the path "cuadros[3].extra": the first key has no dot, later keys do,
// and indices go in brackets. A stack deeper than ten ends in "…".
bool Escaner::fallar(const QString& motivo) {
    // The first steps are enough to find the place; a path as deep as the
    // nesting bound would fill the message.
    constexpr qsizetype kPasosNombrados = 10;
    ProblemaJson p;
    p.motivo = motivo;
    for (const Paso& paso : m_pila.first(std::min(m_pila.size(), kPasosNombrados))) {
        if (paso.enLista)
            p.ruta += QStringLiteral("[%1]").arg(paso.indice);
        else
            p.ruta += (p.ruta.isEmpty() ? QString() : QStringLiteral(".")) + clave(paso.clave);
    }
    if (m_pila.size() > kPasosNombrados)
        p.ruta += QStringLiteral("…");
    // The box index is set only when the top-level key decodes to exactly "cuadros" and the next
    // step is an array index inside it.
    if (m_pila.size() >= 2 && !m_pila[0].enLista && m_pila[1].enLista &&
        clave(m_pila[0].clave) == u"cuadros")
        p.cuadro = static_cast<int>(m_pila[1].indice);
    m_problema = p;
    return false;
}

bool Escaner::valor(int nivel) {
    const char c = mirar();
    if (c == '{' || c == '[') {
        // nivel counts the containers already open around this one. With maxNiveles 2,
        // {"a":{"b":{}}} opens containers at levels 0, 1 and 2 and fails on the third. The check
        // runs before descending, so it also bounds the recursion.
        if (m_revisar && nivel >= m_max)
            return fallar(QStringLiteral("hay más de %1 niveles de objetos y listas uno dentro "
                                         "de otro")
                              .arg(m_max));
        return c == '{' ? objeto(nivel) : lista(nivel);
    }
    if (c == '"')
        return cadena() ||
               fallar(m_control ? QStringLiteral("hay un carácter de control sin "
                                                 "escapar en un texto")
                                : QStringLiteral("falta la comilla que cierra un texto"));
    return escalar();
}

bool Escaner::cadena() {
    // Expects m_i on the opening quote. A backslash skips the byte after it, so \" does not end
    // the string. Running off the end means there is no closing quote. In plain mode, control
    // bytes are simply passed over.
    ++m_i; // the opening quote
    while (m_i < m_t.size()) {
        const char c = m_t[m_i];
        if (c == '"') {
            ++m_i;
            return true;
        }
        // RFC 8259 wants them escaped; QJsonDocument lets them through.
        if (m_revisar && static_cast<unsigned char>(c) < 0x20) {
            m_control = true;
            return false;
        }
        m_i += c == '\\' ? 2 : 1;
    }
    return false;
}

// A number, true, false or null: QJsonDocument has checked which, but it
// takes numbers RFC 8259 does not ("5.", ".5", "05"), which the look refuses.
bool Escaner::escalar() {
    // Takes the longest run of letters, digits, signs and dots. When checking, the run must then
    // be a literal or one complete number. For "05", numero stops after the 0 with one byte left
    // over, so the run fails; "-0.5e+3" passes. Plain mode accepts any non-empty run.
    const qsizetype desde = m_i;
    while (m_i < m_t.size() && (std::isalnum(static_cast<unsigned char>(m_t[m_i])) ||
                                m_t[m_i] == '-' || m_t[m_i] == '+' || m_t[m_i] == '.'))
        ++m_i;
    if (m_i == desde)
        return fallar(QStringLiteral("falta un valor"));
    const QByteArrayView v = m_t.sliced(desde, m_i - desde);
    if (!m_revisar || v == "true" || v == "false" || v == "null")
        return true;
    m_i = desde;
    if (numero() && m_i == desde + v.size())
        return true;
    m_i = desde + v.size();
    // The message quotes at most 40 bytes of the refused run.
    return fallar(QStringLiteral("«%1» no es un número válido")
                      .arg(QString::fromLatin1(v.first(std::min<qsizetype>(v.size(), 40)))));
}

// -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?, from m_i.
bool Escaner::numero() {
    const auto cifras = [&] {
        const qsizetype desde = m_i;
        while (m_i < m_t.size() && m_t[m_i] >= '0' && m_t[m_i] <= '9')
            ++m_i;
        return m_i - desde;
    };
    if (mirar() == '-')
        ++m_i;
    if (mirar() == '0')
        ++m_i;
    else if (cifras() == 0)
        return false;
    if (mirar() == '.') {
        ++m_i;
        if (cifras() == 0)
            return false;
    }
    if (mirar() == 'e' || mirar() == 'E') {
        ++m_i;
        if (mirar() == '+' || mirar() == '-')
            ++m_i;
        if (cifras() == 0)
            return false;
    }
    return true;
}

bool Escaner::objeto(int nivel) {
    ++m_i; // '{'
    // Keys are collected per object, so the same key may appear in two different objects.
    std::vector<Clave> claves;
    blancos();
    if (mirar() == '}') {
        ++m_i;
        return true;
    }
    for (;;) {
        blancos();
        const qsizetype desde = m_i;
        // m_control tells apart a key cut short by a raw control byte from a key that is missing
        // or never closed.
        if (mirar() != '"' || !cadena())
            return fallar(m_control ? QStringLiteral("hay un carácter de control sin escapar en "
                                                     "un texto")
                                    : QStringLiteral("falta el nombre de un dato"));
        const TramoJson t{desde, m_i};
        const QString nombre = m_revisar ? clave(t) : QString();
        if (m_revisar)
            claves.push_back({qHash(nombre.toUtf8()), t});
        blancos();
        if (mirar() != ':')
            return fallar(QStringLiteral("falta «:» tras un nombre"));
        ++m_i;
        blancos();
        // The key stays on the stack only while its value is scanned, so any failure inside that
        // value names it.
        m_pila.append({false, 0, t});
        const qsizetype inicio = m_i;
        if (!valor(nivel + 1))
            return false;
        // The bound applies to the value's written bytes, inner whitespace included, and only for
        // members named "extra". grande marks this problem as different from the others. The key
        // is left on the stack, so the path ends at this member.
        if (m_revisar && m_maxExtra > 0 && nombre == u"extra" && m_i - inicio > m_maxExtra) {
            fallar(QStringLiteral("ocupa más de %1 bytes, lo más que guarda el formato")
                       .arg(m_maxExtra));
            m_problema->grande = true;
            return false;
        }
        m_pila.removeLast();
        blancos();
        const char c = mirar();
        // The byte after a member is consumed before it is checked. At the end of the text it
        // reads as '\0' and gives the comma-or-brace message.
        ++m_i;
        if (c == '}')
            break;
        if (c != ',')
            return fallar(QStringLiteral("falta una coma o una llave de cierre"));
    }
    // Repeated keys are looked for only once the whole object has been read, so an error deeper
    // inside it is reported first.
    return !m_revisar || sinRepetidas(claves);
}

bool Escaner::lista(int nivel) {
    ++m_i; // '['
    blancos();
    if (mirar() == ']') {
        ++m_i;
        return true;
    }
    for (qsizetype indice = 0;; ++indice) {
        blancos();
        m_pila.append({true, indice, {}});
        if (!valor(nivel + 1))
            return false;
        m_pila.removeLast();
        blancos();
        const char c = mirar();
        ++m_i;
        if (c == ']')
            return true;
        if (c != ',')
            return fallar(QStringLiteral("falta una coma o un corchete de cierre"));
    }
}

// Equal keys have equal hashes: only keys whose hashes meet are compared.
bool Escaner::sinRepetidas(std::vector<Clave>& claves) {
    // Sorting by hash, then by position, groups equal keys inside their hash run, and only pairs
    // within a run are decoded and compared. The repeat reported is the first found in hash order,
    // which need not be the first in the text.
    std::sort(claves.begin(), claves.end(), [](const Clave& a, const Clave& b) {
        return a.hash != b.hash ? a.hash < b.hash : a.tramo.desde < b.tramo.desde;
    });
    for (size_t i = 0; i < claves.size(); ++i)
        for (size_t j = i + 1; j < claves.size() && claves[j].hash == claves[i].hash; ++j)
            if (const QString k = clave(claves[i].tramo); k == clave(claves[j].tramo))
                return fallar(QStringLiteral("el dato «%1» está repetido").arg(k.left(40)));
    return true;
}

} // namespace

// Skips leading blanks, checks one value, and then allows only blanks. Anything left over gives an
// empty path and box -1.
std::optional<ProblemaJson> RevisarJson(QByteArrayView texto, int maxNiveles, qsizetype maxExtra) {
    Escaner e(texto, maxNiveles, true, maxExtra);
    e.blancos();
    if (!e.valor(0))
        return e.problema();
    e.blancos();
    if (e.posicion() != texto.size())
        return ProblemaJson{{}, -1, QStringLiteral("hay datos de más tras el final")};
    return std::nullopt;
}

// Plain scanning steps over ':' and over ',' or '}' one byte at a time without reading them, which
// holds only for a text RevisarJson passed. The loop ends at the closing brace, where no quote
// follows, or once past objeto.hasta. An empty object gives an empty list.
QList<MiembroJson> MiembrosJson(QByteArrayView texto, TramoJson objeto) {
    QList<MiembroJson> r;
    Escaner e(texto, 0, false);
    e.ir(objeto.desde + 1);
    e.blancos();
    while (e.posicion() < objeto.hasta && e.mirar() == '"') {
        MiembroJson m;
        m.claveEscrita.desde = e.posicion();
        e.cadena();
        m.claveEscrita.hasta = e.posicion();
        // The key is decoded from its written span, quotes included, so escaped keys come back
        // resolved.
        m.clave = Decodificar(
            texto.sliced(m.claveEscrita.desde, m.claveEscrita.hasta - m.claveEscrita.desde));
        e.blancos();
        e.ir(e.posicion() + 1); // ':'
        e.blancos();
        m.valor.desde = e.posicion();
        e.valor(0);
        m.valor.hasta = e.posicion();
        r.append(m);
        e.blancos();
        e.ir(e.posicion() + 1); // ',' or '}'
        e.blancos();
    }
    return r;
}

// The same walk over an array. Each span starts at the element's first byte and ends right after
// it, without the blanks and comma that follow.
QList<TramoJson> ElementosJson(QByteArrayView texto, TramoJson lista) {
    QList<TramoJson> r;
    Escaner e(texto, 0, false);
    e.ir(lista.desde + 1);
    e.blancos();
    while (e.posicion() < lista.hasta && e.mirar() != ']') {
        TramoJson t{e.posicion(), 0};
        e.valor(0);
        t.hasta = e.posicion();
        r.append(t);
        e.blancos();
        e.ir(e.posicion() + 1); // ',' or ']'
        e.blancos();
    }
    return r;
}

// Blanks before the value are skipped, and those after it are left out because the span ends where
// the scan stops.
TramoJson ValorJson(QByteArrayView texto) {
    Escaner e(texto, 0, false);
    e.blancos();
    TramoJson t{e.posicion(), 0};
    e.valor(0);
    t.hasta = e.posicion();
    return t;
}
