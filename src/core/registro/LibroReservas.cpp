// Reserving numbers before a run prints them, and handing back what a
// cancelled run never printed.
#include "core/registro/Libro.h"

#include "core/registro/LibroSql.h"

#include <QLocale>
#include <QSqlQuery>
#include <QVariant>

namespace {
struct EstadoSerie {
    Rango rango;
    qint64 siguiente = 0;
    QDate validaHasta;
    qint64 autorizacion = 0;
    QString estado;    // the authorisation's, empty without one
    QDate validaDesde; // the authorisation's
    QString numeroAutorizacion;
};

std::optional<EstadoSerie> LeerSerie(QSqlDatabase db, const QString& clave, bool bloquear,
                                     QString& error) {
    QSqlQuery q = sql::Preparar(
        db,
        QStringLiteral("SELECT s.desde, s.hasta, s.siguiente, s.valida_hasta, s.autorizacion_id, "
                       "a.estado, a.valida_desde, a.numero FROM serie s LEFT JOIN autorizacion a "
                       "ON a.id = s.autorizacion_id WHERE s.clave = ?") +
            (bloquear ? QStringLiteral(" FOR UPDATE OF s") : QString()),
        {clave});
    if (!sql::Correr(q, error))
        return std::nullopt;
    if (!q.next()) {
        error = QStringLiteral("La serie %1 no está en el registro de numeración.").arg(clave);
        return std::nullopt;
    }
    return EstadoSerie{{q.value(0).toLongLong(), q.value(1).toLongLong()},
                       q.value(2).toLongLong(),
                       QDate::fromString(q.value(3).toString(), Qt::ISODate),
                       q.value(4).toLongLong(),
                       q.value(5).toString(),
                       QDate::fromString(q.value(6).toString(), Qt::ISODate),
                       q.value(7).toString()};
}

// Why the series cannot hand out `numeros` on `hoy`; empty when it can.
QString Negativa(const QString& clave, const EstadoSerie& s, Rango numeros, const QDate& hoy,
                 bool desdeMarca) {
    const QString quien = s.autorizacion > 0
                              ? QStringLiteral("La autorización %1").arg(s.numeroAutorizacion)
                              : QStringLiteral("La serie %1").arg(clave);
    if (s.autorizacion > 0 && s.estado != u"activa")
        return QStringLiteral("%1 no está activa (%2): no se reserva ningún número.")
            .arg(quien, s.estado);
    if (s.validaHasta.isValid() && hoy > s.validaHasta)
        return QStringLiteral("%1 venció el %2: no se reserva ningún número.")
            .arg(quien, QLocale(QLocale::Spanish).toString(s.validaHasta, QLocale::ShortFormat));
    if (s.validaDesde.isValid() && hoy < s.validaDesde)
        return QStringLiteral("%1 no es válida hasta el %2: no se reserva ningún número.")
            .arg(quien, QLocale(QLocale::Spanish).toString(s.validaDesde, QLocale::ShortFormat));
    if (numeros.vacio())
        return QStringLiteral("El rango pedido está vacío o invertido.");
    if (desdeMarca && numeros.hi > s.rango.hi)
        return QStringLiteral("Quedan sólo %1 números en la serie %2 (hasta %3): no se reserva "
                              "ninguno.")
            .arg(s.rango.hi - s.siguiente + 1)
            .arg(clave)
            .arg(s.rango.hi);
    if (numeros.lo < s.rango.lo || numeros.hi > s.rango.hi)
        return QStringLiteral(
                   "Los números %1 están fuera del rango autorizado de la serie %2 (%3); "
                   "quedan %4 números sin reservar.")
            .arg(ConjuntoRangos{numeros}.texto(), clave, ConjuntoRangos{s.rango}.texto())
            .arg(std::max<qint64>(0, s.rango.hi - s.siguiente + 1));
    return {};
}
} // namespace

std::optional<ReservaLibro> Libro::reservar(const PedidoReserva& p, QString& error) {
    if (p.tirada.trimmed().isEmpty() || p.puesto.trimmed().isEmpty()) {
        error = QStringLiteral("Una reserva necesita la tirada y el puesto que la piden.");
        return std::nullopt;
    }
    if (!p.numeros && p.cantidad <= 0) {
        error = QStringLiteral("La cantidad de números a reservar debe ser mayor que 0.");
        return std::nullopt;
    }
    if (!empezar(error))
        return std::nullopt;
    auto r = reservarEn(p, error);
    if (!terminar(r.has_value(), error))
        return std::nullopt;
    return r;
}

std::optional<ReservaLibro> Libro::reservarEn(const PedidoReserva& p, QString& error) {
    const auto s = LeerSerie(base(), p.serie, postgres(), error);
    if (!s)
        return std::nullopt;
    // A count past what is left stops one past the range (no overflow of
    // a huge count): refused below as more than is left.
    const qint64 quedan = s->rango.hi - s->siguiente + 1;
    const Rango numeros =
        p.numeros ? *p.numeros
                  : Rango{s->siguiente, s->siguiente + std::min(p.cantidad, quedan + 1) - 1};
    error = Negativa(p.serie, *s, numeros, p.hoy, !p.numeros);
    if (error.isEmpty())
        error = titular(p.serie, numeros);
    if (!error.isEmpty())
        return std::nullopt;
    const QString ahora = sql::Ahora();
    QSqlQuery q = sql::Preparar(base(),
                                QStringLiteral("INSERT INTO reserva(serie, lo, hi, tirada, puesto, "
                                               "reservada) VALUES (?, ?, ?, ?, ?, ?)"),
                                {p.serie, numeros.lo, numeros.hi, p.tirada, p.puesto, ahora});
    if (!sql::Correr(q, error))
        return std::nullopt;
    const auto id = sql::UltimoId(base(), q, QStringLiteral("reserva"));
    QSqlQuery w =
        sql::Preparar(base(), QStringLiteral("UPDATE serie SET siguiente = ? WHERE clave = ?"),
                      {std::max(s->siguiente, numeros.hi + 1), p.serie});
    QSqlQuery t = sql::Preparar(
        base(),
        QStringLiteral("INSERT INTO tirada(id, huella, puesto, operador, serie, desde, hasta, "
                       "creada) SELECT ?, ?, ?, ?, ?, ?, ?, ? WHERE NOT EXISTS (SELECT 1 FROM "
                       "tirada WHERE id = ?)"),
        {p.tirada, p.huella, p.puesto, p.operador, p.serie, numeros.lo, numeros.hi, ahora,
         p.tirada});
    if (!id || !sql::Correr(w, error) || !sql::Correr(t, error))
        return std::nullopt;
    return ReservaLibro{*id,  p.serie, numeros, p.tirada, p.puesto, QStringLiteral("reservada"),
                        ahora};
}

// Who holds any of `numeros` of `serie`: "Los números 5-9 de la serie X ya
// los reservó la tirada T (puesto P, fecha)"; empty when nobody does.
QString Libro::titular(const QString& serie, Rango numeros) {
    QSqlQuery q = sql::Preparar(base(),
                                QStringLiteral("SELECT lo, hi, tirada, puesto, reservada FROM "
                                               "reserva WHERE serie = ? AND lo <= ? AND ? <= hi "
                                               "ORDER BY lo"),
                                {serie, numeros.hi, numeros.lo});
    QString error;
    if (!sql::Correr(q, error) || !q.next())
        return error;
    const Rango suyo{std::max(numeros.lo, q.value(0).toLongLong()),
                     std::min(numeros.hi, q.value(1).toLongLong())};
    return QStringLiteral("Los números %1 de la serie %2 ya los reservó la tirada %3 (puesto %4, "
                          "%5): no se reserva ninguno.")
        .arg(ConjuntoRangos{suyo}.texto(), serie, q.value(2).toString(), q.value(3).toString(),
             q.value(4).toString());
}

std::vector<ReservaLibro> Libro::reservas(const QString& serie) {
    std::vector<ReservaLibro> lista;
    QSqlQuery q = sql::Preparar(base(),
                                QStringLiteral("SELECT id, serie, lo, hi, tirada, puesto, estado, "
                                               "reservada FROM reserva WHERE ? = '' OR serie = ? "
                                               "ORDER BY serie, lo"),
                                {serie, serie});
    QString error;
    if (sql::Correr(q, error))
        while (q.next())
            lista.push_back(sql::LeerReserva(q));
    return lista;
}

bool Libro::liberar(qint64 id, qint64 desde, QString& error) {
    if (!empezar(error))
        return false;
    QSqlQuery q = sql::Preparar(base(),
                                QStringLiteral("SELECT id, serie, lo, hi, tirada, puesto, estado, "
                                               "reservada FROM reserva WHERE id = ?"),
                                {id});
    if (!sql::Correr(q, error) || !q.next()) {
        if (error.isEmpty())
            error = QStringLiteral("No hay una reserva %1 en el registro.").arg(id);
        return terminar(false, error);
    }
    const ReservaLibro r = sql::LeerReserva(q);
    const qint64 lo = std::max(desde, r.numeros.lo);
    if (lo > r.numeros.hi)
        return terminar(true, error);
    const auto s = LeerSerie(base(), r.serie, postgres(), error);
    if (!s)
        return terminar(false, error);
    return terminar(s->siguiente == r.numeros.hi + 1 ? devolverCola(r, lo, error)
                                                     : apartar(r, lo, error),
                    error);
}

// The tail of the series goes back to the watermark, as if never reserved.
bool Libro::devolverCola(const ReservaLibro& r, qint64 lo, QString& error) {
    QSqlQuery a =
        lo > r.numeros.lo
            ? sql::Preparar(base(), QStringLiteral("UPDATE reserva SET hi = ? WHERE id = ?"),
                            {lo - 1, r.id})
            : sql::Preparar(base(), QStringLiteral("DELETE FROM reserva WHERE id = ?"), {r.id});
    QSqlQuery w = sql::Preparar(
        base(), QStringLiteral("UPDATE serie SET siguiente = ? WHERE clave = ?"), {lo, r.serie});
    return sql::Correr(a, error) && sql::Correr(w, error);
}

// Numbers reserved after these: they stay aside, released, to be printed by
// a resume or voided; no other run takes them.
bool Libro::apartar(const ReservaLibro& r, qint64 lo, QString& error) {
    if (lo == r.numeros.lo) {
        QSqlQuery a = sql::Preparar(base(),
                                    QStringLiteral("UPDATE reserva SET estado = 'liberada' "
                                                   "WHERE id = ?"),
                                    {r.id});
        return sql::Correr(a, error);
    }
    QSqlQuery a = sql::Preparar(base(), QStringLiteral("UPDATE reserva SET hi = ? WHERE id = ?"),
                                {lo - 1, r.id});
    QSqlQuery b = sql::Preparar(base(),
                                QStringLiteral("INSERT INTO reserva(serie, lo, hi, tirada, puesto, "
                                               "estado, reservada) VALUES (?, ?, ?, ?, ?, "
                                               "'liberada', ?)"),
                                {r.serie, lo, r.numeros.hi, r.tirada, r.puesto, sql::Ahora()});
    return sql::Correr(a, error) && sql::Correr(b, error);
}

std::optional<bool> Libro::anotarTirada(const TiradaLibro& t, QString& error) {
    QSqlQuery q = sql::Preparar(
        base(),
        QStringLiteral("INSERT INTO tirada(id, huella, puesto, operador, hojas, creada, estado) "
                       "SELECT ?, ?, ?, ?, ?, ?, ? WHERE NOT EXISTS (SELECT 1 FROM tirada WHERE "
                       "id = ?)"),
        {t.id, t.huella, t.puesto, t.operador, t.hojas, t.creada, t.estado, t.id});
    if (!sql::Correr(q, error))
        return std::nullopt;
    return q.numRowsAffected() == 1;
}
