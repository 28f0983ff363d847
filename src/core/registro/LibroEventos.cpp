// The ledger's sealed events, its deliveries, the reconciliation and the
// check of the seal chain.
#include "core/registro/Libro.h"

#include <QMap>

#include "core/registro/LibroSql.h"

#include <QSqlQuery>
#include <QVariant>

namespace {
// The column order of every event SELECT, kept in one place; eventos() reads each row through
// sql::LeerEvento.
const QString kColumnasEvento = QStringLiteral(
    "id, serie, lo, hi, tirada, hoja_desde, hoja_hasta, parte, tipo, motivo, operador, momento, "
    "sello_previo, sello");

// The event types that put numbers on paper or on their way to it. Only these are held to the
// run's reservations.
bool DeImpresion(TipoEvento t) {
    return t == TipoEvento::Enviado || t == TipoEvento::Confirmado || t == TipoEvento::Reimpreso;
}
} // namespace

// Why event `e` cannot be recorded; empty when it can.
QString Libro::negativaEvento(const EventoLibro& e) {
    // Checks run cheapest first: inverted range, control characters in the texts, unknown series,
    // then numbers outside the series. A print event naming a run must also lie wholly within
    // numbers that run reserved. With series 1-1000 and run T holding 50-55, an event 50-60 of T
    // is refused for 56-60.
    if (e.numeros.vacio())
        return QStringLiteral("El rango %1-%2 está invertido: no se anotó nada.")
            .arg(e.numeros.lo)
            .arg(e.numeros.hi);
    if (sql::TieneSeparador(e))
        return QStringLiteral(
            "Un texto del evento lleva un carácter de control: no se anotó nada.");
    const auto s = serie(e.serie);
    if (!s)
        return QStringLiteral("La serie %1 no está en el registro de numeración.").arg(e.serie);
    if (e.numeros.lo < s->rango.lo || e.numeros.hi > s->rango.hi)
        return QStringLiteral("Los números %1 están fuera del rango de la serie %2 (%3).")
            .arg(ConjuntoRangos{e.numeros}.texto(), e.serie, ConjuntoRangos{s->rango}.texto());
    // Non-print events, and print events with no run (as reprints are noted), skip the reservation
    // check.
    if (!DeImpresion(e.tipo) || e.tirada.isEmpty())
        return {};
    ConjuntoRangos suyos;
    for (const ReservaLibro& r : reservas(e.serie))
        if (r.tirada == e.tirada)
            suyos.agregar(r.numeros);
    const ConjuntoRangos ajenos = ConjuntoRangos{e.numeros}.menos(suyos);
    if (!ajenos.vacio())
        return QStringLiteral("Los números %1 no están reservados por la tirada %2: no se anotan.")
            .arg(ajenos.texto(), e.tirada);
    return {};
}

// Wraps anotarEn in its own transaction. The returned copy carries the seal, previous seal, moment
// and id it was given. A refused or failed event ends the transaction with false.
std::optional<EventoLibro> Libro::anotar(EventoLibro e, QString& error) {
    if (!empezar(error))
        return std::nullopt;
    const bool ok = anotarEn(e, error);
    if (!terminar(ok, error))
        return std::nullopt;
    return e;
}

// Seals and inserts `e` inside the caller's transaction.
bool Libro::anotarEn(EventoLibro& e, QString& error) {
    // One writer appends to the chain at a time (SQLite: the immediate
    // transaction already is one); the unique previous seal backs it.
    if (postgres() &&
        !sql::Correr(base(), QStringLiteral("LOCK TABLE evento IN EXCLUSIVE MODE"), error))
        return false;
    // The event is validated only once the chain is held, so the reservations it reads and the
    // last seal read next cannot change before the insert.
    error = negativaEvento(e);
    QSqlQuery u =
        sql::Preparar(base(), QStringLiteral("SELECT sello FROM evento ORDER BY id DESC LIMIT 1"));
    if (!error.isEmpty() || !sql::Correr(u, error))
        return false;
    // The first event of the ledger has an empty previous seal. Each later one links to the seal
    // of the highest id, which makes one chain for the whole ledger rather than one per series.
    e.selloPrevio = u.next() ? u.value(0).toString() : QString();
    // Moment and previous seal are set before sealing because Sellar is given the whole event.
    e.momento = sql::Ahora();
    e.sello = Sellar(e.selloPrevio, e);
    QSqlQuery q = sql::Preparar(
        base(),
        QStringLiteral("INSERT INTO evento(serie, lo, hi, tirada, hoja_desde, hoja_hasta, parte, "
                       "tipo, motivo, operador, momento, sello_previo, sello) VALUES (?, ?, ?, ?, "
                       "?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {e.serie, e.numeros.lo, e.numeros.hi, e.tirada, e.hojaDesde, e.hojaHasta, e.parte,
         NombreTipo(e.tipo), e.motivo, e.operador, e.momento, e.selloPrevio, e.sello});
    if (!sql::Correr(q, error))
        return false;
    // An insert whose id cannot be read still succeeds, with id 0.
    e.id = sql::UltimoId(base(), q, QStringLiteral("evento")).value_or(0);
    return true;
}

// An empty `serie` matches every event because the first placeholder makes the WHERE true, which
// is why the same value is bound twice. Rows come ordered by id, which is chain order. `leidos`,
// when given, tells a failed read apart from a series with no events.
std::vector<EventoLibro> Libro::eventos(const QString& serie, bool* leidos) {
    std::vector<EventoLibro> lista;
    QSqlQuery q = sql::Preparar(base(),
                                QStringLiteral("SELECT %1 FROM evento WHERE ? = '' OR serie = ? "
                                               "ORDER BY id")
                                    .arg(kColumnasEvento),
                                {serie, serie});
    QString error;
    const bool leido = sql::Correr(q, error);
    if (leido)
        while (q.next())
            lista.push_back(sql::LeerEvento(q));
    if (leidos)
        *leidos = leido;
    return lista;
}

// All or nothing: a motive is required, then everything runs in one transaction. Sent numbers are
// grouped by the run that sent them, and confirmed or reprinted ones are gathered as already
// printed.
bool Libro::confirmarEnviados(const QString& serie, Rango numeros, const QString& motivo,
                              const QString& operador, QString& error) {
    error.clear();
    if (motivo.trimmed().isEmpty()) {
        error = QStringLiteral("Confirmar números enviados necesita un motivo.");
        return false;
    }
    if (!empezar(error))
        return false;
    bool leidos = false;
    const std::vector<EventoLibro> suyos = eventos(serie, &leidos);
    QMap<QString, ConjuntoRangos> enviados; // by the run that sent them
    ConjuntoRangos todos, impresos;
    for (const EventoLibro& e : suyos) {
        if (e.tipo == TipoEvento::Enviado) {
            enviados[e.tirada].agregar(e.numeros);
            todos.agregar(e.numeros);
        } else if (e.tipo == TipoEvento::Confirmado || e.tipo == TipoEvento::Reimpreso) {
            impresos.agregar(e.numeros);
        }
    }
    const ConjuntoRangos pedidos{numeros};
    // Refuses when the events could not be read, when any requested number was never sent, or when
    // any is already printed. The never-sent check is skipped for an inverted range.
    if (!leidos)
        error = QStringLiteral("No se pudieron leer los eventos de la serie %1.").arg(serie);
    else if (const ConjuntoRangos nunca = pedidos.menos(todos); !numeros.vacio() && !nunca.vacio())
        error = QStringLiteral("Los números %1 de la serie %2 no constan como enviados: no se "
                               "confirma nada.")
                    .arg(nunca.texto(), serie);
    else if (const ConjuntoRangos ya = pedidos.comun(impresos); !ya.vacio())
        error = QStringLiteral("Los números %1 de la serie %2 ya constan como impresos: no se "
                               "confirma nada.")
                    .arg(ya.texto(), serie);
    bool ok = error.isEmpty();
    // Each run gets Confirmado events for its own share of the request, one per contiguous piece.
    // If run A sent 1-10 and run B sent 11-20, asking for 5-15 notes 5-10 for A and 11-15 for B.
    // Because each event carries its run, anotarEn checks it against that run's reservations.
    for (auto t = enviados.cbegin(); ok && t != enviados.cend(); ++t) {
        const ConjuntoRangos suyosPedidos = t.value().comun(pedidos);
        for (const Rango& r : suyosPedidos.rangos()) {
            EventoLibro e;
            e.serie = serie;
            e.numeros = r;
            e.tirada = t.key();
            e.tipo = TipoEvento::Confirmado;
            e.motivo = QStringLiteral("confirmado a mano: %1").arg(motivo.trimmed());
            e.operador = operador;
            if (!(ok = anotarEn(e, error)))
                break;
        }
    }
    // Any failed event stops the loop, and the transaction ends with false, so none of the events
    // is kept.
    return terminar(ok, error);
}

// A delivery needs the name of whoever collected it. Its Entregado event is not a print type, so
// only the range and series checks of negativaEvento apply to it.
std::optional<qint64> Libro::nuevaEntrega(const EntregaLibro& d, const QString& operador,
                                          QString& error) {
    if (d.retiradoPor.trimmed().isEmpty()) {
        error = QStringLiteral("La entrega necesita el nombre de quien retira.");
        return std::nullopt;
    }
    EventoLibro e;
    e.serie = d.serie;
    e.numeros = d.numeros;
    e.tipo = TipoEvento::Entregado;
    e.motivo = QStringLiteral("retirado por %1").arg(d.retiradoPor);
    e.operador = operador;
    // The delivery and its sealed event together, or neither.
    if (!empezar(error))
        return std::nullopt;
    // A missing collection date defaults to today; a missing confirmation is stored as a typed
    // NULL.
    QSqlQuery q =
        sql::Preparar(base(),
                      QStringLiteral("INSERT INTO entrega(serie, lo, hi, libros, "
                                     "retirado_por, retirado, confirmado) VALUES (?, ?, "
                                     "?, ?, ?, ?, ?)"),
                      {d.serie, d.numeros.lo, d.numeros.hi, d.libros, d.retiradoPor,
                       d.retirado.isEmpty() ? sql::Fecha(QDate::currentDate()) : d.retirado,
                       d.confirmado.isEmpty() ? QVariant(QMetaType(QMetaType::QString))
                                              : QVariant(d.confirmado)});
    // The event is noted first; if it is refused, the delivery insert never runs. The id is read
    // from q right after its insert, and only when both steps succeeded.
    const bool ok = anotarEn(e, error) && sql::Correr(q, error);
    const auto id = ok ? sql::UltimoId(base(), q, QStringLiteral("entrega")) : std::nullopt;
    if (!terminar(ok, error))
        return std::nullopt;
    return id;
}

// Uses the same empty-key filter as eventos(); a failed query gives an empty list.
std::vector<EntregaLibro> Libro::entregas(const QString& serie) {
    std::vector<EntregaLibro> lista;
    QSqlQuery q = sql::Preparar(base(),
                                QStringLiteral("SELECT id, serie, lo, hi, libros, retirado_por, "
                                               "retirado, confirmado FROM entrega WHERE ? = '' OR "
                                               "serie = ? ORDER BY id"),
                                {serie, serie});
    QString error;
    if (sql::Correr(q, error))
        while (q.next())
            lista.push_back({q.value(0).toLongLong(), q.value(1).toString(),
                             Rango{q.value(2).toLongLong(), q.value(3).toLongLong()},
                             q.value(4).toString(), q.value(5).toString(), q.value(6).toString(),
                             q.value(7).toString()});
    return lista;
}

// Builds the reconciliation from the series' range and next number, its reservations and its
// events. It then adds the deliveries, the undelivered marks as of today, and the activity over
// `periodo` when one is given.
std::optional<Conciliacion> Libro::conciliar(const QString& clave, QString& error,
                                             std::optional<std::pair<QDate, QDate>> periodo) {
    const auto s = serie(clave);
    if (!s) {
        error = QStringLiteral("La serie %1 no está en el registro de numeración.").arg(clave);
        return std::nullopt;
    }
    const std::vector<EventoLibro> suyos = eventos(clave);
    Conciliacion c = Conciliar(clave, s->rango, s->siguiente, reservas(clave), suyos);
    c.entregas = entregas(clave);
    AnotarSinRetirar(c, suyos, QDate::currentDate());
    if (periodo)
        c.periodo = Actividad(suyos, c.entregas, periodo->first, periodo->second);
    // The seal check covers the chain read by eventos() with no series given. The last seal is
    // reported only when that chain verified intact.
    const VerificacionSello v = verificarSello();
    c.ultimoSello = v.integra ? v.ultimo : QString();
    c.eventos = v.eventos;
    return c;
}

VerificacionSello Libro::verificarSello() {
    return VerificarCadena(eventos());
}
