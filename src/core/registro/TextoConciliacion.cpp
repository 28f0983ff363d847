// The reconciliation as the shop hands it over: text, CSV and JSON.
#include "core/registro/Conciliacion.h"

#include <QJsonArray>
#include <QStringList>

namespace {
// One labelled row of the report. numeros points into the Conciliacion or into the set given to
// Filas, so a Fila must not outlive either.
struct Fila {
    QString nombre;
    const ConjuntoRangos* numeros;
    QString detalle;
};

// Lists the rows in report order and is shared by the text and CSV forms, so both show the same
// concepts. The first row shows printed numbers minus voided ones; each caller computes that set
// and passes it in.
std::vector<Fila> Filas(const Conciliacion& c, const ConjuntoRangos& impresosVivos) {
    return {{QStringLiteral("Impresos (confirmados)"), &impresosVivos,
             QStringLiteral("confirmados por la impresora, no por la cola")},
            {QStringLiteral("de ellos reimpresos"), &c.reimpresos, {}},
            {QStringLiteral("Anulados / destruidos"), &c.anulados, {}},
            {QStringLiteral("Reservados sin imprimir"), &c.pendientes,
             QStringLiteral("debe ser 0 para cerrar")},
            {QStringLiteral("Sin reservar"), &c.sinReservar, {}},
            {QStringLiteral("Faltantes"), &c.faltantes, {}},
            {QStringLiteral("Duplicados"), &c.dobles, {}},
            {QStringLiteral("Impresos sin reserva"), &c.fueraDeReserva, {}},
            {QStringLiteral("Impresos sin retirar"), &c.sinRetirar, {}},
            {QStringLiteral("Verificados por escaneo"), &c.verificados,
             QStringLiteral("leídos como se imprimieron")},
            {QStringLiteral("Discrepancias sin resolver"), &c.discrepancias,
             QStringLiteral("reimprimir, anular o verificar de nuevo")}};
}

// The text and CSV forms show dates day first. The JSON form uses ISO dates instead.
QString Fecha(const QDate& d) {
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

// The rows of the optional period block, each one pointing into `a`.
std::vector<Fila> FilasPeriodo(const ActividadPeriodo& a) {
    return {{QStringLiteral("Impresos en el período"), &a.impresos, {}},
            {QStringLiteral("de ellos reimpresos"), &a.reimpresos, {}},
            {QStringLiteral("Anulados en el período"), &a.anulados, {}},
            {QStringLiteral("Verificados en el período"), &a.verificados, {}}};
}

// Quotes any field that holds a comma, a quote or a newline, and doubles the quotes inside it. For
// example, a"b becomes "a""b". texto output such as "1-10, 15" contains a comma, so it always goes
// out quoted.
QString Csv(QString v) {
    if (v.contains(u',') || v.contains(u'"') || v.contains(u'\n'))
        return u'"' + v.replace(u'"', QStringLiteral("\"\"")) + u'"';
    return v;
}

// Each range becomes a [lo, hi] pair, so {1-10, 15} becomes [[1,10],[15,15]].
QJsonArray Rangos(const ConjuntoRangos& c) {
    QJsonArray a;
    for (const Rango& r : c.rangos())
        a.append(QJsonArray{r.lo, r.hi});
    return a;
}
} // namespace

QString TextoConciliacion(const Conciliacion& c) {
    // Voided numbers are taken out of the printed ones before counting. A number that was printed
    // and then voided is therefore counted once in the equation, as voided.
    const ConjuntoRangos vivos = c.impresos.menos(c.anulados);
    // The authorized range is shown through a one-range set so it reads like the other rows: a
    // single number when lo equals hi.
    QString t =
        QStringLiteral("CONCILIACIÓN DE NUMERACIÓN\nSerie: %1   Rango autorizado: %2 (%3)\n")
            .arg(c.serie, ConjuntoRangos{c.autorizado}.texto())
            .arg(c.autorizado.cantidad());
    for (const Fila& f : Filas(c, vivos))
        t += QStringLiteral("%1\t%2\t%3\t%4\n")
                 .arg(f.nombre, f.numeros->texto())
                 .arg(f.numeros->cantidad())
                 .arg(f.detalle);
    // The equation and its counts are printed whether or not they balance. The mark comes from
    // cerrable, not from adding up these figures here.
    t += QStringLiteral("Ecuación: autorizados %1 = impresos únicos %2 + anulados %3 + pendientes "
                        "%4 + sin reservar %5 + faltantes %6   %7\n")
             .arg(c.autorizado.cantidad())
             .arg(vivos.cantidad())
             .arg(c.anulados.cantidad())
             .arg(c.pendientes.cantidad())
             .arg(c.sinReservar.cantidad())
             .arg(c.faltantes.cantidad())
             .arg(c.cerrable() ? QStringLiteral("✓") : QStringLiteral("no cierra"));
    t += QStringLiteral("Hojas consumidas: %1\n").arg(c.hojas);
    for (const EntregaLibro& e : c.entregas)
        t += QStringLiteral("Entrega: %1 (%2), retirado por %3, %4; confirmación del cliente: %5\n")
                 .arg(ConjuntoRangos{e.numeros}.texto(), e.libros, e.retiradoPor, e.retirado,
                      e.confirmado.isEmpty() ? QStringLiteral("pendiente") : e.confirmado);
    // The warning needs both unretired numbers and a wait longer than kDiasAviso. A wait of
    // exactly kDiasAviso days prints nothing.
    if (!c.sinRetirar.vacio() && c.diasSinRetirar > Conciliacion::kDiasAviso)
        t += QStringLiteral("Aviso: %1 números impresos sin retirar hace %2 días (más de %3).\n")
                 .arg(c.sinRetirar.cantidad())
                 .arg(c.diasSinRetirar)
                 .arg(Conciliacion::kDiasAviso);
    // The period block is written only when the reconciliation carries one.
    if (c.periodo) {
        const ActividadPeriodo& a = *c.periodo;
        t += QStringLiteral("Período del %1 al %2:\n").arg(Fecha(a.desde), Fecha(a.hasta));
        for (const Fila& f : FilasPeriodo(a))
            t += QStringLiteral("  %1\t%2\t%3\n")
                     .arg(f.nombre, f.numeros->texto())
                     .arg(f.numeros->cantidad());
        t += QStringLiteral("  Hojas consumidas en el período: %1\n").arg(a.hojas);
        for (const EntregaLibro& e : a.entregas)
            t += QStringLiteral("  Entrega: %1 (%2), retirado por %3, %4\n")
                     .arg(ConjuntoRangos{e.numeros}.texto(), e.libros, e.retiradoPor, e.retirado);
    }
    // When the chain is empty, a dash stands in for the seal.
    t += QStringLiteral("Sello del registro: SHA-256 %1 (cadena de %2 eventos)\n")
             .arg(c.ultimoSello.isEmpty() ? QStringLiteral("—") : c.ultimoSello)
             .arg(c.eventos);
    return t;
}

QString CsvConciliacion(const Conciliacion& c) {
    const ConjuntoRangos vivos = c.impresos.menos(c.anulados);
    // Compared with the text form, the CSV adds an Autorizados row but leaves out the equation,
    // the deliveries and the warning.
    QString t = QStringLiteral("concepto,numeros,cantidad\n");
    t += QStringLiteral("Autorizados,%1,%2\n")
             .arg(Csv(ConjuntoRangos{c.autorizado}.texto()))
             .arg(c.autorizado.cantidad());
    for (const Fila& f : Filas(c, vivos))
        t += QStringLiteral("%1,%2,%3\n")
                 .arg(Csv(f.nombre), Csv(f.numeros->texto()))
                 .arg(f.numeros->cantidad());
    t += QStringLiteral("Hojas consumidas,,%1\n").arg(c.hojas);
    if (c.periodo) {
        const ActividadPeriodo& a = *c.periodo;
        t += QStringLiteral("Período,%1 a %2,\n").arg(Fecha(a.desde), Fecha(a.hasta));
        for (const Fila& f : FilasPeriodo(a))
            t += QStringLiteral("%1,%2,%3\n")
                     .arg(Csv(f.nombre), Csv(f.numeros->texto()))
                     .arg(f.numeros->cantidad());
        t += QStringLiteral("Hojas consumidas en el período,,%1\n").arg(a.hojas);
    }
    // An empty seal leaves this field blank, where the text form prints a dash.
    t += QStringLiteral("Sello,%1,%2\n").arg(c.ultimoSello).arg(c.eventos);
    return t;
}

QJsonObject JsonConciliacion(const Conciliacion& c) {
    // Every number list becomes an array of [lo, hi] pairs. impresos is reduced by the voided
    // numbers here too, while autorizado is written as a single pair.
    QJsonObject o{{QStringLiteral("serie"), c.serie},
                  {QStringLiteral("autorizado"), QJsonArray{c.autorizado.lo, c.autorizado.hi}},
                  {QStringLiteral("siguiente"), c.siguiente},
                  {QStringLiteral("impresos"), Rangos(c.impresos.menos(c.anulados))},
                  {QStringLiteral("reimpresos"), Rangos(c.reimpresos)},
                  {QStringLiteral("anulados"), Rangos(c.anulados)},
                  {QStringLiteral("pendientes"), Rangos(c.pendientes)},
                  {QStringLiteral("sinReservar"), Rangos(c.sinReservar)},
                  {QStringLiteral("faltantes"), Rangos(c.faltantes)},
                  {QStringLiteral("dobles"), Rangos(c.dobles)},
                  {QStringLiteral("fueraDeReserva"), Rangos(c.fueraDeReserva)},
                  {QStringLiteral("hojas"), c.hojas},
                  {QStringLiteral("sinRetirar"), Rangos(c.sinRetirar)},
                  {QStringLiteral("verificados"), Rangos(c.verificados)},
                  {QStringLiteral("discrepancias"), Rangos(c.discrepancias)},
                  {QStringLiteral("diasSinRetirar"), c.diasSinRetirar},
                  {QStringLiteral("cierra"), c.cerrable()},
                  {QStringLiteral("sello"), c.ultimoSello},
                  {QStringLiteral("eventos"), c.eventos}};
    // The period's deliveries appear here only as a count, not as the lines the text form writes.
    if (c.periodo) {
        const ActividadPeriodo& a = *c.periodo;
        o.insert(QStringLiteral("periodo"),
                 QJsonObject{{QStringLiteral("desde"), a.desde.toString(Qt::ISODate)},
                             {QStringLiteral("hasta"), a.hasta.toString(Qt::ISODate)},
                             {QStringLiteral("impresos"), Rangos(a.impresos)},
                             {QStringLiteral("reimpresos"), Rangos(a.reimpresos)},
                             {QStringLiteral("anulados"), Rangos(a.anulados)},
                             {QStringLiteral("verificados"), Rangos(a.verificados)},
                             {QStringLiteral("hojas"), a.hojas},
                             {QStringLiteral("entregas"), qint64(a.entregas.size())}});
    }
    return o;
}
