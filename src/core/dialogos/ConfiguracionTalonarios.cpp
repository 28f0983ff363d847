#include "ConfiguracionTalonarios.h"

#include "core/fallas/Falla.h"
#include "core/impresion/SecuenciaHojas.h"
#include "core/puertos/Mensajes.h"
#include "core/trabajo/Documento.h"
#include "core/trabajo/Valores.h"

#include <cmath>
#include <limits>

namespace {
// A whole number typed in a field; empty counts as 0 where `vacioCero`.
std::optional<qint32> Entero(const QString& texto, bool vacioCero) {
    if (vacioCero && texto.trimmed().isEmpty())
        return 0;
    const auto v = LeerNumero(texto);
    if (!v || *v != std::floor(*v) || std::fabs(*v) > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return static_cast<qint32>(*v);
}

QString Texto(qint32 v, bool ceroVacio) {
    return ceroVacio && v == 0 ? QString() : QString::number(v);
}
} // namespace

ConfiguracionTalonarios::ConfiguracionTalonarios(Documento& documento, Mensajes& mensajes)
    : m_doc(documento), m_mensajes(mensajes) {}

void ConfiguracionTalonarios::Cargar() {
    const Talonario& t = m_doc.Talonario();
    partes = t.partes;
    leyendas = t.leyendas;
    orden = t.orden;
    juegosPorTalonario = Texto(t.juegosPorTalonario, true);
    primerTalonario = Texto(t.primerTalonario, false);
    hojasPorPila = Texto(t.hojasPorPila, true);
    tapas = t.tapas;
}

void ConfiguracionTalonarios::UsarLista(int lista) {
    const QList<ListaLeyendas> listas = ListasLeyendas();
    if (lista >= 0 && lista < listas.size())
        leyendas = listas[lista].leyendas;
}

std::optional<Talonario> ConfiguracionTalonarios::Leer(Campo* mal) const {
    const auto falla = [&](Campo c) -> std::optional<Talonario> {
        if (mal)
            *mal = c;
        return std::nullopt;
    };
    Talonario t;
    t.partes = partes;
    // The parts' own legends; those of parts no longer there are let go,
    // and a part with no legend at the end needs no empty one.
    t.leyendas = leyendas.mid(0, std::max(partes, 0));
    while (!t.leyendas.isEmpty() && t.leyendas.last().trimmed().isEmpty())
        t.leyendas.removeLast();
    t.orden = orden;
    const auto juegos = Entero(juegosPorTalonario, true);
    if (!juegos)
        return falla(Juegos);
    const auto primero = Entero(primerTalonario, false);
    if (!primero)
        return falla(PrimerTalonario);
    const auto pila = Entero(hojasPorPila, true);
    if (!pila)
        return falla(HojasPorPila);
    t.juegosPorTalonario = *juegos;
    t.primerTalonario = *primero;
    t.hojasPorPila = *pila;
    t.tapas = tapas;
    return t;
}

int ConfiguracionTalonarios::Aceptar() {
    const QString titulo = QStringLiteral("Talonarios");
    Campo mal = Partes;
    const std::optional<Talonario> t = Leer(&mal);
    if (!t) {
        m_mensajes.mostrar(QStringLiteral("El valor de este campo no es válido"), titulo,
                           Icono::Exclamacion, Botones::Aceptar);
        return mal;
    }
    const QStringList errores = ErroresTalonario(*t);
    if (!errores.isEmpty()) {
        // The field to mend: the first whose value, with those before it,
        // already gives a reason (covers with no books send to the books).
        Talonario hasta;
        const auto conCampo = [&](Campo c) {
            switch (c) {
            case Partes:
                hasta.partes = t->partes;
                break;
            case Leyendas:
                hasta.leyendas = t->leyendas;
                break;
            case Juegos:
                hasta.juegosPorTalonario = t->juegosPorTalonario;
                break;
            case PrimerTalonario:
                hasta.primerTalonario = t->primerTalonario;
                break;
            case HojasPorPila:
                hasta.hojasPorPila = t->hojasPorPila;
                break;
            }
            return !ErroresTalonario(hasta).isEmpty();
        };
        int campo = Juegos;
        for (Campo c : {Partes, Leyendas, Juegos, PrimerTalonario, HojasPorPila})
            if (conCampo(c)) {
                campo = c;
                break;
            }
        m_mensajes.mostrar(errores.join(u'\r'), titulo, Icono::Exclamacion, Botones::Aceptar);
        return campo;
    }
    m_doc.fijarTalonario(*t);
    return -1;
}

QStringList ConfiguracionTalonarios::Resumen() const {
    const std::optional<Talonario> t = Leer();
    if (!t)
        return {QStringLiteral("Hay un campo que no es un número entero.")};
    if (const QStringList errores = ErroresTalonario(*t); !errores.isEmpty())
        return errores;
    PreparacionSecuencia p;
    try {
        p = PrepararSecuencia(*t, m_doc.Cuadros());
    } catch (const Falla& e) {
        return {e.descripcion};
    }
    if (!p.valida())
        return p.errores;
    return TotalesSecuencia(p.secuencia) + p.avisos;
}
