// Reserving numbers before a run prints them, and handing back what a
// cancelled run never printed.
#include "core/registro/Libro.h"

#include "core/registro/LibroSql.h"

#include <QDateTime>
#include <QLocale>
#include <QSqlQuery>
#include <QVariant>

namespace {
// A reservation's columns in the order sql::LeerReserva reads them.
const QString kSelectReserva =
    QStringLiteral("SELECT id, serie, lo, hi, tirada, puesto, estado, reservada FROM reserva");

// The reservations `q` selects (kSelectReserva); none when it fails.
std::vector<ReservaLibro> LeerReservas(QSqlQuery q) {
    std::vector<ReservaLibro> lista;
    QString error;
    // The error text is dropped: a query that fails and one that matches nothing both give an
    // empty list.
    if (sql::Correr(q, error))
        while (q.next())
            lista.push_back(sql::LeerReserva(q));
    return lista;
}

// A series row with its authorisation joined in. rango runs from the series' desde to hasta,
// siguiente is the watermark (the first number not yet handed out), and validaHasta is the series'
// own limit. When the series has no authorisation, the LEFT JOIN yields NULLs, so autorizacion is
// 0 and the authorisation's fields are empty or invalid.
struct EstadoSerie {
    Rango rango;
    qint64 siguiente = 0;
    QDate validaHasta;
    qint64 autorizacion = 0;
    QString estado;    // the authorisation's, empty without one
    QDate validaDesde; // the authorisation's
    QString numeroAutorizacion;
};

// With bloquear the row is read FOR UPDATE, so a second transaction locking the same series waits
// instead of reading the same watermark; reservarEn, reservarTramo and soltar pass postgres() for
// it. Dates that are NULL or not ISO become invalid QDates, which Negativa treats as no limit.
std::optional<EstadoSerie> LeerSerie(QSqlDatabase db, const QString& clave, bool bloquear,
                                     QString& error) {
    QSqlQuery q = sql::Preparar(
        db,
        QStringLiteral("SELECT s.desde, s.hasta, s.siguiente, s.valida_hasta, s.autorizacion_id, "
                       "a.estado, a.valida_desde, a.numero FROM serie s LEFT JOIN autorizacion a "
                       "ON a.id = s.autorizacion_id WHERE s.clave = ?") +
            (bloquear ? QStringLiteral(" FOR UPDATE OF s") : QString()),
        {clave});
    // A failed query keeps the error Correr set; a missing row gets its own message.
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
    // The checks run in this order and the first that applies is the answer: authorisation state,
    // expiry, start date, an empty range, a shortage, then numbers outside the series.
    const QString quien = s.autorizacion > 0
                              ? QStringLiteral("La autorización %1").arg(s.numeroAutorizacion)
                              : QStringLiteral("La serie %1").arg(clave);
    // Only a series tied to an authorisation is checked for state; one without it keeps estado
    // empty and passes.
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
    // Only for a count taken from the watermark. Example: range 1 to 100, siguiente 96, ten asked:
    // reservarEn builds 96 to 101, and this says only 5 are left.
    if (desdeMarca && numeros.hi > s.rango.hi)
        return QStringLiteral("Quedan sólo %1 números en la serie %2 (hasta %3): no se reserva "
                              "ninguno.")
            .arg(s.rango.hi - s.siguiente + 1)
            .arg(clave)
            .arg(s.rango.hi);
    // Explicit numbers outside the range; the count left is clamped at 0 when the watermark has
    // passed hi.
    if (numeros.lo < s.rango.lo || numeros.hi > s.rango.hi)
        return QStringLiteral(
                   "Los números %1 están fuera del rango autorizado de la serie %2 (%3); "
                   "quedan %4 números sin reservar.")
            .arg(ConjuntoRangos{numeros}.texto(), clave, ConjuntoRangos{s.rango}.texto())
            .arg(std::max<qint64>(0, s.rango.hi - s.siguiente + 1));
    return {};
}
} // namespace

// The request is checked before the transaction opens, so a bad request touches nothing.
std::optional<ReservaLibro> Libro::reservar(const PedidoReserva& p, QString& error) {
    if (p.tirada.trimmed().isEmpty() || p.puesto.trimmed().isEmpty()) {
        error = QStringLiteral("Una reserva necesita la tirada y el puesto que la piden.");
        return std::nullopt;
    }
    // With explicit numbers the count is not looked at.
    if (!p.numeros && p.cantidad <= 0) {
        error = QStringLiteral("La cantidad de números a reservar debe ser mayor que 0.");
        return std::nullopt;
    }
    if (!empezar(error))
        return std::nullopt;
    auto r = reservarEn(p, error);
    // terminar is told whether reservarEn succeeded; if ending the transaction fails, a
    // reservation made inside it is not returned.
    if (!terminar(r.has_value(), error))
        return std::nullopt;
    return r;
}

// Runs inside a transaction its caller opened (reservar or reservarTramo) and leaves ending it to
// them.
std::optional<ReservaLibro> Libro::reservarEn(const PedidoReserva& p, QString& error) {
    const auto s = LeerSerie(base(), p.serie, postgres(), error);
    if (!s)
        return std::nullopt;
    // A count past what is left stops one past the range (no overflow of
    // a huge count): refused below as more than is left.
    const qint64 quedan = s->rango.hi - s->siguiente + 1;
    // Example: siguiente 10, hi 100, three asked: quedan is 91 and the numbers are 10 to 12.
    const Rango numeros =
        p.numeros ? *p.numeros
                  : Rango{s->siguiente, s->siguiente + std::min(p.cantidad, quedan + 1) - 1};
    // desdeMarca is set only for a count, so explicit numbers get the out-of-range message rather
    // than the shortage one.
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
    // The run is noted in tirada too, unless a row for its id is already there.
    if (!id || !sql::Correr(w, error) || !anotarTiradaReservada(p, numeros, error))
        return std::nullopt;
    // Its state and time are the ones just written to the row.
    return ReservaLibro{*id,  p.serie, numeros, p.tirada, p.puesto, QStringLiteral("reservada"),
                        ahora};
}

// Insert-if-absent keyed by the run id: a later call for the same run leaves the first row's range
// as it was.
bool Libro::anotarTiradaReservada(const PedidoReserva& p, Rango numeros, QString& error) {
    QSqlQuery t = sql::Preparar(
        base(),
        QStringLiteral("INSERT INTO tirada(id, huella, puesto, operador, serie, desde, hasta, "
                       "creada) SELECT ?, ?, ?, ?, ?, ?, ?, ? WHERE NOT EXISTS (SELECT 1 FROM "
                       "tirada WHERE id = ?)"),
        {p.tirada, p.huella, p.puesto, p.operador, p.serie, numeros.lo, numeros.hi, sql::Ahora(),
         p.tirada});
    return sql::Correr(t, error);
}

std::optional<std::vector<ReservaLibro>> Libro::reservarTirada(const PedidoReserva& p,
                                                               const ConjuntoRangos& numeros,
                                                               const QString& reanudaDe,
                                                               QString& error) {
    if (p.tirada.trimmed().isEmpty() || p.puesto.trimmed().isEmpty()) {
        error = QStringLiteral("Una reserva necesita la tirada y el puesto que la piden.");
        return std::nullopt;
    }
    // Also keeps front() and back() below away from an empty list.
    if (numeros.vacio()) {
        error = QStringLiteral("La tirada no imprime ningún número de la serie %1.").arg(p.serie);
        return std::nullopt;
    }
    if (!empezar(error))
        return std::nullopt;
    std::vector<ReservaLibro> hechas;
    bool ok = true;
    // Every range goes into one transaction; the first failure stops the loop and terminar is told
    // to fail.
    for (const Rango& r : numeros.rangos())
        if (!(ok = reservarTramo(p, r, reanudaDe, hechas, error)))
            break;
    // From the first range's lo to the last one's hi, gaps included: {1-5, 10-12} is noted as 1 to
    // 12.
    const Rango todo{numeros.rangos().front().lo, numeros.rangos().back().hi};
    ok = ok && anotarTiradaReservada(p, todo, error);
    if (!terminar(ok, error))
        return std::nullopt;
    return hechas;
}

// One range of a run's numbers, inside reservarTirada's transaction.
bool Libro::reservarTramo(const PedidoReserva& p, Rango numeros, const QString& reanudaDe,
                          std::vector<ReservaLibro>& hechas, QString& error) {
    const auto s = LeerSerie(base(), p.serie, postgres(), error);
    if (!s)
        return false;
    // What a resumed run held passes on only while the series may still print.
    error = Negativa(p.serie, *s, numeros, p.hoy, false);
    if (!error.isEmpty())
        return false;
    // resto starts as the whole range and loses each piece taken over from the resumed run; what
    // remains is reserved anew.
    ConjuntoRangos resto{numeros};
    if (!reanudaDe.isEmpty()) {
        // Each reservation of the resumed run that overlaps the range, lowest first, is cut to the
        // shared numbers, which pass to this run as reserved whatever their state was. Example: it
        // holds 1 to 20 and this range is 10 to 30: 10 to 20 pass over, 1 to 9 stay with it, and
        // 21 to 30 go to reservarEn.
        for (ReservaLibro q : reservasDe(reanudaDe, numeros)) {
            const Rango comun{std::max(q.numeros.lo, numeros.lo),
                              std::min(q.numeros.hi, numeros.hi)};
            if (!partir(q, comun, p.tirada, p.puesto, QStringLiteral("reservada"), error))
                return false;
            resto = resto.menos(ConjuntoRangos{comun});
            q.numeros = comun;
            q.tirada = p.tirada;
            q.puesto = p.puesto;
            q.estado = QStringLiteral("reservada");
            hechas.push_back(q);
        }
    }
    for (const Rango& r : resto.rangos()) {
        PedidoReserva tramo = p;
        tramo.numeros = r;
        // Each leftover goes through reservarEn, so overlaps with other runs are refused and the
        // watermark moves.
        const auto h = reservarEn(tramo, error);
        if (!h)
            return false;
        hechas.push_back(*h);
    }
    return true;
}

// Every reservation of the run that shares at least one number with numeros, ordered by lo.
std::vector<ReservaLibro> Libro::reservasDe(const QString& tirada, Rango numeros) {
    return LeerReservas(sql::Preparar(
        base(),
        kSelectReserva + QStringLiteral(" WHERE tirada = ? AND lo <= ? AND ? <= hi ORDER BY lo"),
        {tirada, numeros.hi, numeros.lo}));
}

// Reservation `r` split around `numeros` (inside it): those pass to `tirada`
// (workstation `puesto`) as `estado`, the numbers either side stay as they were.
bool Libro::partir(const ReservaLibro& r, Rango numeros, const QString& tirada,
                   const QString& puesto, const QString& estado, QString& error) {
    // The row shrinks first, so the pieces beside it never overlap it.
    QSqlQuery a = sql::Preparar(base(),
                                QStringLiteral("UPDATE reserva SET lo = ?, hi = ?, tirada = ?, "
                                               "puesto = ?, estado = ? WHERE id = ?"),
                                {numeros.lo, numeros.hi, tirada, puesto, estado, r.id});
    if (!sql::Correr(a, error))
        return false;
    // The numbers either side; one or both are empty when numeros reaches an end of r. Example: r
    // 1 to 20 and numeros 10 to 20 give 1 to 9 and an empty 21 to 20, which is skipped.
    for (const Rango& lado :
         {Rango{r.numeros.lo, numeros.lo - 1}, Rango{numeros.hi + 1, r.numeros.hi}}) {
        if (lado.vacio())
            continue;
        QSqlQuery b = sql::Preparar(
            base(),
            QStringLiteral("INSERT INTO reserva(serie, lo, hi, tirada, puesto, estado, "
                           "reservada) VALUES (?, ?, ?, ?, ?, ?, ?)"),
            {r.serie, lado.lo, lado.hi, r.tirada, r.puesto, r.estado, r.reservada});
        if (!sql::Correr(b, error))
            return false;
    }
    return true;
}

bool Libro::liberarTirada(const QString& tirada, const ConjuntoRangos& numeros, QString& error) {
    if (!empezar(error))
        return false;
    bool ok = true;
    // From the top down: a run's last numbers may be the series' tail, and
    // go back to the watermark.
    const std::vector<Rango>& rangos = numeros.rangos();
    for (auto r = rangos.rbegin(); ok && r != rangos.rend(); ++r) {
        std::vector<ReservaLibro> suyas = reservasDe(tirada, *r);
        // Within a range the reservations are also taken from the top down; soltar gets only the
        // part of each reservation inside it.
        for (auto q = suyas.rbegin(); ok && q != suyas.rend(); ++q) {
            const Rango comun{std::max(q->numeros.lo, r->lo), std::min(q->numeros.hi, r->hi)};
            ok = soltar(*q, comun, error);
        }
    }
    // All of it is one transaction: a failure anywhere ends it as failed.
    return terminar(ok, error);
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
    // Only the lowest overlapping reservation is named. A failed query returns its error, so the
    // reservation is refused then too.
    if (!sql::Correr(q, error) || !q.next())
        return error;
    // Clipped to what was asked: asking for 5 to 20 against a hold of 10 to 30 names 10 to 20.
    const Rango suyo{std::max(numeros.lo, q.value(0).toLongLong()),
                     std::min(numeros.hi, q.value(1).toLongLong())};
    // When, as the operator reads a date: local time, to the minute.
    const QDateTime cuando = QDateTime::fromString(q.value(4).toString(), Qt::ISODateWithMs);
    // A time that does not parse is shown as stored.
    const QString fecha = cuando.isValid()
                              ? cuando.toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm"))
                              : q.value(4).toString();
    return QStringLiteral("Los números %1 de la serie %2 ya los reservó la tirada %3 (puesto %4, "
                          "%5): no se reserva ninguno.")
        .arg(ConjuntoRangos{suyo}.texto(), serie, q.value(2).toString(), q.value(3).toString(),
             fecha);
}

// An empty serie lists every series; Preparar turns a null one into an empty one, so it does the
// same.
std::vector<ReservaLibro> Libro::reservas(const QString& serie) {
    return LeerReservas(sql::Preparar(
        base(), kSelectReserva + QStringLiteral(" WHERE ? = '' OR serie = ? ORDER BY serie, lo"),
        {serie, serie}));
}

bool Libro::liberar(qint64 id, qint64 desde, QString& error) {
    if (!empezar(error))
        return false;
    QSqlQuery q = sql::Preparar(base(), kSelectReserva + QStringLiteral(" WHERE id = ?"), {id});
    if (!sql::Correr(q, error) || !q.next()) {
        // A query that ran but found no row leaves error empty, hence the not-found message.
        if (error.isEmpty())
            error = QStringLiteral("No hay una reserva %1 en el registro.").arg(id);
        return terminar(false, error);
    }
    const ReservaLibro r = sql::LeerReserva(q);
    const qint64 lo = std::max(desde, r.numeros.lo);
    // Example: reservation 100 to 150. desde 120 hands back 120 to 150; desde 200 releases nothing
    // and still commits.
    if (lo > r.numeros.hi)
        return terminar(true, error);
    return terminar(soltar(r, {lo, r.numeros.hi}, error), error);
}

// The tail of the series goes back to the watermark, as if never reserved.
bool Libro::devolverCola(const ReservaLibro& r, qint64 lo, QString& error) {
    // Numbers below lo stay in the shortened row; when lo is the row's first number the row is
    // deleted.
    QSqlQuery a =
        lo > r.numeros.lo
            ? sql::Preparar(base(), QStringLiteral("UPDATE reserva SET hi = ? WHERE id = ?"),
                            {lo - 1, r.id})
            : sql::Preparar(base(), QStringLiteral("DELETE FROM reserva WHERE id = ?"), {r.id});
    QSqlQuery w = sql::Preparar(
        base(), QStringLiteral("UPDATE serie SET siguiente = ? WHERE clave = ?"), {lo, r.serie});
    // If the row cannot be changed, the watermark is left alone.
    return sql::Correr(a, error) && sql::Correr(w, error);
}

// Numbers `numeros` of reservation `r` handed back: the series' tail to the
// watermark, as if never reserved; any others kept aside, released, to be
// printed by a resume or voided, so that no other run takes them.
bool Libro::soltar(const ReservaLibro& r, Rango numeros, QString& error) {
    const auto s = LeerSerie(base(), r.serie, postgres(), error);
    if (!s)
        return false;
    // The tail case needs the numbers to reach the reservation's end and that end to be the last
    // number handed out. Example: reservation 90 to 100, siguiente 101, release 95 to 100: the row
    // becomes 90 to 94 and siguiente 95. With siguiente 150 instead, the row becomes 95 to 100
    // marked liberada and 90 to 94 is inserted as it was.
    return numeros.hi == r.numeros.hi && s->siguiente == r.numeros.hi + 1
               ? devolverCola(r, numeros.lo, error)
               : partir(r, numeros, r.tirada, r.puesto, QStringLiteral("liberada"), error);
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
    // True when the run was inserted, false when a row for its id already existed, nothing on
    // error.
    return q.numRowsAffected() == 1;
}
