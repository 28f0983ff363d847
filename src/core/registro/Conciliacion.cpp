/*
 * Reconciles one series' authorized number range against its book reservations and ledger events.
 * Reunir folds the events, in their given order, into number sets per kind and a count of paper
 * sheets spent. Conciliar splits the authorized range into printed, voided, pending, unreserved
 * and missing numbers, and flags duplicates and printing outside a reservation. Actividad applies
 * the same fold to the events of a date window. AnotarSinRetirar reads c.entregas, which Conciliar
 * never fills, so the caller sets the deliveries before calling it.
 */
#include "core/registro/Conciliacion.h"

#include <QDateTime>
#include <QJsonArray>
#include <QLocale>
#include <QSet>

namespace {
// Unions of the numbers each event kind named; confirmaciones keeps every confirmed range apart so
// that Repetidos can find numbers confirmed twice.
struct Uniones {
    ConjuntoRangos confirmados, reimpresos, anulados, reservados;
    std::vector<Rango> confirmaciones;
    ConjuntoRangos verificados,
        discrepancias; // a mismatch stands until read right, reprinted or voided
    qint64 hojas = 0;
};

Uniones Reunir(const std::vector<ReservaLibro>& reservas, const std::vector<EventoLibro>& eventos) {
    Uniones u;
    for (const ReservaLibro& r : reservas)
        u.reservados.agregar(r.numeros);
    // A run notes the numbers of the same sheets as several ranges (a sheet
    // carries several boxes): those sheets are spent once.
    QSet<QString> vistas;
    // Order matters: a discrepancy is cleared only by a reprint, verification or void that comes
    // after it, so a later Discrepancia stands again.
    for (const EventoLibro& e : eventos) {
        const QString quien = e.tirada.isEmpty() ? e.motivo : e.tirada;
        // Key of the sheets a run spent, with the 0x1f character as separator: run (or reason),
        // event kind and sheet span. A run noting sheets 1-10 as two Confirmado ranges counts
        // those 10 sheets once; an event with neither run nor reason is never deduplicated.
        const QString hojasDe = QStringLiteral("%1\x1f%2\x1f%3-%4")
                                    .arg(quien, NombreTipo(e.tipo))
                                    .arg(e.hojaDesde)
                                    .arg(e.hojaHasta);
        const bool repetidas = !quien.isEmpty() && vistas.contains(hojasDe);
        if (!quien.isEmpty())
            vistas.insert(hojasDe);
        // A span of 3-7 counts 5 sheets; a repeat, a reversed span or a first sheet of 0 or less
        // counts none.
        const qint64 hojas = !repetidas && e.hojaHasta >= e.hojaDesde && e.hojaDesde > 0
                                 ? e.hojaHasta - e.hojaDesde + 1
                                 : 0;
        switch (e.tipo) {
        case TipoEvento::Confirmado:
            u.confirmados.agregar(e.numeros);
            u.confirmaciones.push_back(e.numeros);
            u.hojas = SumaLimitada(u.hojas, hojas);
            break;
        case TipoEvento::Reimpreso:
            u.reimpresos.agregar(e.numeros);
            u.discrepancias = u.discrepancias.menos(ConjuntoRangos{e.numeros});
            u.hojas = SumaLimitada(u.hojas, hojas);
            break;
        case TipoEvento::Verificado:
            u.verificados.agregar(e.numeros);
            u.discrepancias = u.discrepancias.menos(ConjuntoRangos{e.numeros});
            break;
        case TipoEvento::Discrepancia:
            u.discrepancias.agregar(e.numeros);
            break;
        case TipoEvento::Estropeado:
            u.hojas = SumaLimitada(u.hojas, hojas);
            break;
        case TipoEvento::Anulado:
            u.anulados.agregar(e.numeros);
            u.discrepancias = u.discrepancias.menos(ConjuntoRangos{e.numeros});
            break;
        default:
            break;
        }
    }
    return u;
}
} // namespace

bool Conciliacion::cuadra() const {
    // Summed wide: each count of a ledger edited by hand may stand at the top.
    const __int128 partes = __int128(impresos.menos(anulados).cantidad()) + anulados.cantidad() +
                            pendientes.cantidad() + sinReservar.cantidad() + faltantes.cantidad();
    return partes == autorizado.cantidad();
}

bool Conciliacion::cerrable() const {
    return cuadra() && pendientes.vacio() && faltantes.vacio() && dobles.vacio() &&
           fueraDeReserva.vacio() && discrepancias.vacio();
}

Conciliacion Conciliar(const QString& serie, Rango autorizado, qint64 siguiente,
                       const std::vector<ReservaLibro>& reservas,
                       const std::vector<EventoLibro>& eventos) {
    const Uniones u = Reunir(reservas, eventos);
    const ConjuntoRangos rango{autorizado};
    Conciliacion c;
    c.serie = serie;
    c.autorizado = autorizado;
    c.siguiente = siguiente;
    c.impresos = u.confirmados;
    c.impresos.agregar(u.reimpresos);
    c.impresos = c.impresos.comun(rango);
    c.reimpresos = u.reimpresos.comun(rango);
    c.anulados = u.anulados.comun(rango);
    ConjuntoRangos cuentan = c.impresos;
    cuentan.agregar(c.anulados);
    c.pendientes = u.reservados.comun(rango).menos(cuentan);
    // The numbers below the watermark (none when it stands at the bottom).
    const ConjuntoRangos debajo{siguiente > autorizado.lo
                                    ? Rango{autorizado.lo, std::min(siguiente - 1, autorizado.hi)}
                                    : Rango{}};
    // Unreserved numbers lie above the watermark and missing ones below it; both exclude anything
    // reserved, printed or voided.
    c.sinReservar = rango.menos(debajo).menos(u.reservados).menos(cuentan);
    c.faltantes = debajo.menos(u.reservados).menos(cuentan);
    c.dobles = Repetidos(u.confirmaciones);
    c.fueraDeReserva = c.impresos.menos(u.reservados);
    c.hojas = u.hojas;
    c.verificados = u.verificados.comun(rango);
    c.discrepancias = u.discrepancias.comun(rango);
    return c;
}

ActividadPeriodo Actividad(const std::vector<EventoLibro>& eventos,
                           const std::vector<EntregaLibro>& entregas, const QDate& desde,
                           const QDate& hasta) {
    const auto dentro = [&](const QDate& d) { return d.isValid() && d >= desde && d <= hasta; };
    std::vector<EventoLibro> suyos;
    for (const EventoLibro& e : eventos)
        if (dentro(QDateTime::fromString(e.momento, Qt::ISODateWithMs).toLocalTime().date()))
            suyos.push_back(e);
    // No reservations are passed, so u.reservados stays empty and only the event sets are used.
    const Uniones u = Reunir({}, suyos);
    ActividadPeriodo a;
    a.desde = desde;
    a.hasta = hasta;
    a.impresos = u.confirmados;
    a.impresos.agregar(u.reimpresos);
    a.reimpresos = u.reimpresos;
    a.anulados = u.anulados;
    a.verificados = u.verificados;
    a.hojas = u.hojas;
    // A delivery's date is taken from the first ten characters of retirado, with no time zone
    // conversion.
    for (const EntregaLibro& e : entregas)
        if (dentro(QDate::fromString(e.retirado.left(10), Qt::ISODate)))
            a.entregas.push_back(e);
    return a;
}

void AnotarSinRetirar(Conciliacion& c, const std::vector<EventoLibro>& eventos, const QDate& hoy) {
    ConjuntoRangos entregados;
    for (const EntregaLibro& e : c.entregas)
        entregados.agregar(e.numeros);
    c.sinRetirar = c.impresos.menos(c.anulados).menos(entregados);
    c.diasSinRetirar = 0;
    for (const EventoLibro& e : eventos) {
        if (e.tipo != TipoEvento::Confirmado && e.tipo != TipoEvento::Reimpreso)
            continue;
        // Only printing events that touch numbers still awaiting delivery decide the age.
        if (ConjuntoRangos{e.numeros}.comun(c.sinRetirar).vacio())
            continue;
        const QDate d = QDateTime::fromString(e.momento, Qt::ISODateWithMs).date();
        // The oldest such event sets the age: printed on the 1st with hoy the 11th gives 10 days.
        if (d.isValid())
            c.diasSinRetirar = std::max(c.diasSinRetirar, int(d.daysTo(hoy)));
    }
}
