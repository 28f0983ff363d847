#include "Comparacion.h"

#include "EsperadoTirada.h"

#include "core/fallas/Falla.h"
#include "core/trabajo/Numeracion.h"

namespace {
QString Clave(const QString& t) {
    return TiradaEsperada::Clave(t, false);
}

// The characters of the number (and its check character) in a read's key:
// the key without the digits the box's own texts put around it.
std::optional<QString> Nucleo(const Cuadro& c, const QString& clave) {
    const QString izq = Clave(c.TextoIzq);
    const QString der = Clave(c.TextoDer);
    if (clave.size() <= izq.size() + der.size() || !clave.startsWith(izq) || !clave.endsWith(der))
        return std::nullopt;
    return clave.mid(izq.size(), clave.size() - izq.size() - der.size());
}
} // namespace

std::optional<qint64> NumeroBienFormado(const Cuadro& c, const QString& leido) {
    const QString clave = Clave(leido);
    auto nucleo = Nucleo(c, clave);
    if (!nucleo)
        return std::nullopt;
    QString cifras = *nucleo;
    if (c.Control.activo()) {
        // The check character and the separator before it.
        cifras.chop(1);
        const QString separador = Clave(c.Control.separador);
        if (!cifras.endsWith(separador))
            return std::nullopt;
        cifras.chop(separador.size());
    }
    bool ok = false;
    const qint64 n = cifras.toLongLong(&ok);
    if (!ok || cifras.size() > 18)
        return std::nullopt;
    try {
        // Printed again from the number: padding, sign and check digit must agree.
        if (Clave(TextoDeNumero(c, n)) != clave)
            return std::nullopt;
    } catch (const Falla&) {
        return std::nullopt;
    }
    return n;
}

namespace {
// A box that printed nothing on its sheet is proved so by no ink; a number
// there is one too many.
Comprobacion EnBlanco(const Cuadro& c, const QString& leido, bool codigo) {
    Comprobacion r{Veredicto::Correcto, leido, std::nullopt, codigo};
    if (leido.trimmed().isEmpty())
        return r;
    r.numero = NumeroBienFormado(c, leido);
    r.veredicto = r.numero || codigo ? Veredicto::Distinto : Veredicto::Ilegible;
    return r;
}
} // namespace

Comprobacion CompararTexto(const Cuadro& c, const QString& leido, const QString& esperado) {
    if (esperado.isEmpty())
        return EnBlanco(c, leido, false);
    Comprobacion r{Veredicto::Ilegible, leido, std::nullopt, false};
    r.numero = NumeroBienFormado(c, leido);
    if (!r.numero)
        return r;
    r.veredicto = Clave(leido) == Clave(esperado) ? Veredicto::Correcto : Veredicto::Distinto;
    return r;
}

Comprobacion CompararCodigo(const Cuadro& c, const QString& leido, const QString& esperado) {
    if (esperado.isEmpty())
        return EnBlanco(c, leido, true);
    Comprobacion r{Veredicto::Ilegible, leido, std::nullopt, true};
    if (leido.isEmpty())
        return r;
    if (leido == esperado) {
        r.veredicto = Veredicto::Correcto;
        r.numero = NumeroBienFormado(c, leido);
        return r;
    }
    if (leido.size() != esperado.size())
        return r;
    // A symbol that holds the box's text must hold a number the box could print.
    if (c.Codigo.contenido.isEmpty()) {
        r.numero = NumeroBienFormado(c, leido);
        if (!r.numero)
            return r;
    }
    r.veredicto = Veredicto::Distinto;
    return r;
}

QString NombreVeredicto(Veredicto v) {
    switch (v) {
    case Veredicto::Correcto:
        return QStringLiteral("correcto");
    case Veredicto::Distinto:
        return QStringLiteral("distinto");
    case Veredicto::Ilegible:
        break;
    }
    return QStringLiteral("ilegible");
}
