#include "Numeracion.h"

#include "core/fallas/Falla.h"
#include "core/fallas/Fallas.h"
#include "core/trabajo/Valores.h"

#include <algorithm>
#include <cmath>
#include <limits>

QString MascaraCifras(const Cuadro& c) {
    return c.Cifras > 0 ? QString(c.Cifras, u'0') : QString();
}

qint64 CopiasCuadro(const Cuadro& c) {
    if (c.Salto == 0)
        throw Falla{CodigoFalla::DivisionPorCero,
                    QStringLiteral("División por cero: el salto de un cuadro es 0.")};
    const double q = std::fabs(c.Fin - c.Inicio) / c.Salto;
    const double copias = std::floor(q) + 1;
    if (copias > std::numeric_limits<qint32>::max())
        throw Falla{CodigoFalla::Desbordamiento,
                    QStringLiteral("Desbordamiento: la serie de un cuadro necesita más de "
                                   "2.147.483.647 hojas.")};
    return static_cast<qint64>(copias);
}

qint32 LongitudTirada(const std::vector<Cuadro>& cuadros) {
    qint64 max = 0;
    for (const Cuadro& c : cuadros) {
        // A fixed text or a range prints on every sheet of the run, however long.
        if (!c.EnUso || c.Tipo == TipoCuadro::Texto || c.Tipo == TipoCuadro::Rango)
            continue;
        const qint64 n = CopiasCuadro(c);
        if (n > max)
            max = n;
    }
    return static_cast<qint32>(max);
}

QStringList SeriesConDecimales(const std::vector<Cuadro>& cuadros, const QLocale& idioma) {
    QStringList r;
    const auto decimal = [](double v) { return v != std::floor(v); };
    // Every digit the file holds, so the operator sees what is wrong.
    QLocale forma = idioma;
    forma.setNumberOptions(QLocale::OmitGroupSeparator);
    const auto texto = [&](double v) {
        return forma.toString(v, 'f', QLocale::FloatingPointShortest);
    };
    for (size_t i = 0; i < cuadros.size(); ++i) {
        const Cuadro& c = cuadros[i];
        if (!c.EnUso || c.Tipo != TipoCuadro::Numero || (!decimal(c.Inicio) && !decimal(c.Fin)))
            continue;
        r.append(QStringLiteral("El cuadro Nº %1 numera con decimales (inicio %2, fin %3): los "
                                "números de inicio y de fin deben ser enteros.")
                     .arg(i + 1)
                     .arg(texto(c.Inicio), texto(c.Fin)));
    }
    return r;
}

namespace {
// `izq`, the number with at least `cifras` digits (a minus sign before
// them), and `der`, written into `s` (in its own room when it has enough
// and shares it with nobody; otherwise in one allocation).
void ArmarNumero(QString& s, QStringView izq, qint64 valor, int cifras, QStringView der) {
    char16_t digitos[20]; // the last first
    quint64 v = valor < 0 ? 0 - static_cast<quint64>(valor) : static_cast<quint64>(valor);
    int n = 0;
    do {
        digitos[n++] = static_cast<char16_t>(u'0' + v % 10);
        v /= 10;
    } while (v);
    const qsizetype ceros = cifras > n ? cifras - n : 0;
    // A run's numbers keep their length: the string keeps its size too.
    const qsizetype largo = izq.size() + (valor < 0 ? 1 : 0) + ceros + n + der.size();
    if (s.size() != largo)
        s.resize(largo);
    QChar* p = std::copy(izq.begin(), izq.end(), s.data());
    if (valor < 0)
        *p++ = u'-';
    p = std::fill_n(p, ceros, QChar(u'0'));
    while (n > 0)
        *p++ = QChar(digitos[--n]);
    std::copy(der.begin(), der.end(), p);
}

QString ArmarNumero(QStringView izq, qint64 valor, int cifras, QStringView der) {
    QString s;
    ArmarNumero(s, izq, valor, cifras, der);
    return s;
}
} // namespace

QString FormatearNumero(qint64 valor, int cifras) {
    return ArmarNumero({}, valor, cifras, {});
}

std::optional<qint64> NumeroCuadroHoja(const Cuadro& c, qint32 k) {
    const bool ascendente = c.Inicio <= c.Fin;
    // In 64 bits a 16-bit step times any sheet index, added to any first
    // number a job holds, is exact: no sheet of a run can overflow.
    const qint64 paso = ascendente ? c.Salto : -static_cast<qint64>(c.Salto);
    const double valor = RedondearPar(c.Inicio + static_cast<double>(paso * k));
    if (!std::isfinite(valor) || std::fabs(valor) > 9007199254740992.0)
        throw Falla{CodigoFalla::Desbordamiento,
                    QStringLiteral("Desbordamiento: el número de la hoja %1 está fuera de "
                                   "límites.")
                        .arg(static_cast<qint64>(k) + 1)};
    // A series that has ended prints nothing, however far past its end the
    // run goes; a descending series ends at Fin just as an ascending one does.
    const bool terminada = ascendente
                               ? valor > RedondearPar(c.Fin)
                               : valor > RedondearPar(c.Inicio) || valor < RedondearPar(c.Fin);
    if (terminada)
        return std::nullopt;
    return static_cast<qint64>(valor);
}

std::optional<QString> ControlDeNumero(const Cuadro& c, const QString& numero) {
    if (!c.Control.activo())
        return QString();
    return CaracterControl(c.Control,
                           c.Control.sobreTexto ? c.TextoIzq + numero + c.TextoDer : numero);
}

QString TextoDeNumero(const Cuadro& c, qint64 valor) {
    if (!c.Control.activo())
        return ArmarNumero(c.TextoIzq, valor, c.Cifras, c.TextoDer);
    const QString numero = FormatearNumero(valor, c.Cifras);
    const auto control = ControlDeNumero(c, numero);
    if (!control)
        return {};
    if (control->isEmpty())
        return c.TextoIzq + numero + c.TextoDer;
    return c.TextoIzq + numero + c.Control.separador + *control + c.TextoDer;
}

void TextoCuadroHoja(const Cuadro& c, qint32 k, QString& en) {
    if (c.Tipo != TipoCuadro::Numero || c.Control.activo()) {
        en = TextoCuadroHoja(c, k);
        return;
    }
    const auto valor = NumeroCuadroHoja(c, k);
    if (valor)
        ArmarNumero(en, c.TextoIzq, *valor, c.Cifras, c.TextoDer);
    else
        en.resize(0); // its room kept
}

QString TextoCuadroHoja(const Cuadro& c, qint32 k) {
    if (c.Tipo == TipoCuadro::Texto)
        return c.TextoIzq + c.TextoDer;
    if (c.Tipo == TipoCuadro::Rango)
        return {}; // the run's range: RangoTirada gives it its text
    const auto valor = NumeroCuadroHoja(c, k);
    return valor ? TextoDeNumero(c, *valor) : QString();
}

int CuentaCifras(qint64 valor) {
    // Counted on the magnitude as unsigned: the lowest qint64 has no positive twin.
    quint64 v = valor < 0 ? 0 - static_cast<quint64>(valor) : static_cast<quint64>(valor);
    int n = 1;
    for (; v >= 10; v /= 10)
        ++n;
    return n;
}

std::optional<qint32> MedirTirada(const std::vector<Cuadro>& cuadros, PoliticaFallas& politica) {
    qint32 n = 0;
    if (politica.ejecutar([&] { n = LongitudTirada(cuadros); }) != PoliticaFallas::Resultado::Hecho)
        return std::nullopt;
    return n;
}
