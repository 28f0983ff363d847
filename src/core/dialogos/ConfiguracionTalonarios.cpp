/*
 * Holds the booklet settings form's values, with its three counts kept as edit text, loading them
 * from the document's Talonario and reading them back into one. Leer parses the counts and reports
 * the first bad field through an optional pointer. Aceptar adds ErroresTalonario's rules, picks
 * the field to send the operator to, and only stores into the document when both pass.
 * PilaOfrecida, TextoPilaOfrecida and UsarPilaOfrecida propose and apply a sheets-per-pile count
 * holding whole books, and Resumen previews totals or the reasons there are none.
 */
#include "ConfiguracionTalonarios.h"

#include "core/fallas/Falla.h"
#include "core/orden/SecuenciaHojas.h"
#include "core/puertos/Mensajes.h"
#include "core/trabajo/Documento.h"
#include "core/trabajo/Valores.h"

#include <QLocale>
#include <cmath>
#include <limits>

namespace {
// A whole number typed in a field; empty counts as 0 where `vacioCero`.
std::optional<qint32> Entero(const QString& texto, bool vacioCero) {
    // Spaces alone count as empty, and empty is accepted only where `vacioCero` says it means 0.
    if (vacioCero && texto.trimmed().isEmpty())
        return 0;
    const auto v = LeerNumero(texto);
    // Refuses text that does not parse, a fractional value such as 2.5, and anything beyond
    // qint32's range either way.
    if (!v || *v != std::floor(*v) || std::fabs(*v) > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return static_cast<qint32>(*v);
}

// The mirror of Entero's `vacioCero`, so a field loaded by Cargar reads back to the same number;
// primerTalonario passes false, so its 0 shows as "0".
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

// An index outside the list is ignored and the legends stay as they were.
void ConfiguracionTalonarios::UsarLista(int lista) {
    const QList<ListaLeyendas> listas = ListasLeyendas();
    if (lista >= 0 && lista < listas.size())
        leyendas = listas[lista].leyendas;
}

std::optional<Talonario> ConfiguracionTalonarios::Leer(Campo* mal) const {
    // The field is written only when the caller passed a pointer; Leer() without one just gets
    // nullopt.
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
    // Only trailing blank legends go; a blank one between filled ones stays, so later legends keep
    // their part. std::max above keeps a negative part count from reaching mid as a negative
    // length.
    while (!t.leyendas.isEmpty() && t.leyendas.last().trimmed().isEmpty())
        t.leyendas.removeLast();
    t.orden = orden;
    // Fields are parsed in form order and the first bad one is reported.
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
    // Leer changes this only when a count fails to parse, which is the only case where it is read.
    Campo mal = Partes;
    const std::optional<Talonario> t = Leer(&mal);
    if (!t) {
        m_mensajes.mostrar(QStringLiteral("El valor de este campo no es válido"), titulo,
                           Icono::Exclamacion, Botones::Aceptar);
        // The field to focus is returned; -1 means the settings were stored.
        return mal;
    }
    const QStringList errores = ErroresTalonario(*t);
    if (!errores.isEmpty()) {
        // The field to mend: the first whose value, with those before it,
        // already gives a reason (covers with no books send to the books).
        Talonario hasta;
        // `hasta` starts as a default Talonario and each call adds one more field for good, so the
        // first field whose addition brings an error is the one chosen; orden and tapas are never
        // added.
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
        // Kept when no run of added fields gives an error on its own.
        int campo = Juegos;
        for (Campo c : {Partes, Leyendas, Juegos, PrimerTalonario, HojasPorPila})
            if (conCampo(c)) {
                campo = c;
                break;
            }
        // All the rule messages are shown together, one per line, joined with '\r'.
        m_mensajes.mostrar(errores.join(u'\r'), titulo, Icono::Exclamacion, Botones::Aceptar);
        return campo;
    }
    m_doc.fijarTalonario(*t);
    return -1;
}

std::optional<qint32> ConfiguracionTalonarios::PilaOfrecida() const {
    const std::optional<Talonario> t = Leer();
    // Nothing is offered when a count does not parse, either count is not positive, or the pile
    // already divides evenly: 50 sets per book with 120 sheets gets an offer, with 100 sheets
    // none.
    if (!t || t->juegosPorTalonario <= 0 || t->hojasPorPila <= 0 ||
        t->hojasPorPila % t->juegosPorTalonario == 0)
        return std::nullopt;
    return PilaParaTalonarios(t->hojasPorPila, t->juegosPorTalonario);
}

QString ConfiguracionTalonarios::TextoPilaOfrecida() const {
    const auto pila = PilaOfrecida();
    if (!pila)
        return {};
    // Leer succeeded inside PilaOfrecida on the same fields, so `t` holds a value here.
    const std::optional<Talonario> t = Leer();
    const qint32 b = t->juegosPorTalonario, s = t->hojasPorPila;
    const QLocale idioma(QLocale::Spanish);
    const auto miles = [&](qint64 v) { return FormatoMiles(v, idioma); };
    const auto cuantos = [&](qint64 v, const QString& uno, const QString& varios) {
        return v == 1 ? QStringLiteral("1 ") + uno : miles(v) + u' ' + varios;
    };
    // A stack of the pile holds one set a sheet: `s` sets, cut into books of `b`.
    const QString sueltos =
        s < b ? QStringLiteral("%1 no llegan a un talonario").arg(cuantos(s, "hoja", "hojas"))
              : QStringLiteral("%1 hojas dan %2 y %3")
                    .arg(miles(s), cuantos(s / b, "talonario", "talonarios"),
                         cuantos(s % b, "juego suelto", "juegos sueltos"));
    // With b = 50 and s = 120, the middle part reads "120 hojas dan 2 talonarios y 20 juegos
    // sueltos"; with s = 30 it reads "30 hojas no llegan a un talonario".
    return QStringLiteral("Cada pila debe tener talonarios enteros: con %1 juegos por talonario, "
                          "%2 en cada montón; %3 hojas dan %4.")
        .arg(miles(b), sueltos, miles(*pila),
             cuantos(*pila / b, "talonario entero", "talonarios enteros"));
}

void ConfiguracionTalonarios::UsarPilaOfrecida() {
    // The field is left as it is when no pile is offered.
    if (const auto pila = PilaOfrecida())
        hojasPorPila = QString::number(*pila);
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
