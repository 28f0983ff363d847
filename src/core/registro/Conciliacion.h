// The reconciliation of a series: every number of its authorised range is
// accounted exactly once as printed (confirmed by the printer, perhaps by a
// reprint), voided, reserved and not printed (must be 0 to close), or not yet
// reserved; numbers below the watermark that no reservation holds are gaps,
// numbers confirmed by two runs are doubles. Pure: the store gathers the rows.
#pragma once

#include "core/registro/Rangos.h"
#include "core/registro/Sello.h"

#include <QDate>
#include <QJsonObject>
#include <QString>
#include <optional>
#include <vector>

struct ReservaLibro {
    qint64 id = 0;
    QString serie;
    Rango numeros;
    QString tirada;
    QString puesto;
    QString estado; // reservada | imprimiendo | impresa | liberada
    QString reservada;
};

struct EntregaLibro {
    qint64 id = 0;
    QString serie;
    Rango numeros;
    QString libros;
    QString retiradoPor;
    QString retirado;   // date, ISO
    QString confirmado; // the customer's confirmation, empty while none
};

// What happened to a series' numbers between two dates (both included, the
// local day of each event): printed, reprinted, voided, spoiled sheets,
// deliveries. The whole reconciliation stays as of now.
struct ActividadPeriodo {
    QDate desde, hasta;
    ConjuntoRangos impresos; // confirmed or reprinted in the period
    ConjuntoRangos reimpresos;
    ConjuntoRangos anulados;
    ConjuntoRangos verificados;
    qint64 hojas = 0;
    std::vector<EntregaLibro> entregas;
};

struct Conciliacion {
    QString serie;
    Rango autorizado;
    qint64 siguiente = 0;          // the watermark
    ConjuntoRangos impresos;       // distinct numbers printed (confirmed or reprinted)
    ConjuntoRangos reimpresos;     // of them, printed again
    ConjuntoRangos anulados;       // voided (also printed ones spoiled and voided)
    ConjuntoRangos pendientes;     // reserved, neither printed nor voided
    ConjuntoRangos sinReservar;    // above the watermark
    ConjuntoRangos faltantes;      // below the watermark, in no reservation
    ConjuntoRangos dobles;         // confirmed by more than one event
    ConjuntoRangos fueraDeReserva; // printed, yet in no reservation
    qint64 hojas = 0;              // sheets spent: confirmed, reprinted and spoiled
    std::vector<EntregaLibro> entregas;
    ConjuntoRangos sinRetirar;  // printed, not voided, in no delivery
    ConjuntoRangos verificados; // read back from a scan as printed
    // Read back otherwise, and neither read right, reprinted nor voided
    // since: a person must decide each (must be 0 to close).
    ConjuntoRangos discrepancias;
    int diasSinRetirar = 0; // since the oldest of them was confirmed
    QString ultimoSello;
    qint64 eventos = 0;
    std::optional<ActividadPeriodo> periodo;

    // Work not collected is reported past this many days (Argentina: two months).
    static constexpr int kDiasAviso = 60;

    // authorised = printed (not voided) + voided + pending + not yet reserved + gaps
    bool cuadra() const;
    // Nothing pending, no gaps, no doubles, no mismatch undecided: the
    // authorisation can close.
    bool cerrable() const;
};

Conciliacion Conciliar(const QString& serie, Rango autorizado, qint64 siguiente,
                       const std::vector<ReservaLibro>& reservas,
                       const std::vector<EventoLibro>& eventos);

// The activity of `eventos` and `entregas` from `desde` to `hasta`.
ActividadPeriodo Actividad(const std::vector<EventoLibro>& eventos,
                           const std::vector<EntregaLibro>& entregas, const QDate& desde,
                           const QDate& hasta);

// Fills in what was printed and not collected (c.entregas must be set), and
// for how many days up to `hoy`.
void AnotarSinRetirar(Conciliacion& c, const std::vector<EventoLibro>& eventos, const QDate& hoy);

QString TextoConciliacion(const Conciliacion& c);
QString CsvConciliacion(const Conciliacion& c);
QJsonObject JsonConciliacion(const Conciliacion& c);
