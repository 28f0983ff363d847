// What a run could not note in the ledger because the ledger did not answer
// (a shared database lost mid-run), kept on the workstation that printed, in
// a small file of its data folder, until the ledger answers again. Noting it
// then compares with what the ledger already holds, so nothing is counted
// twice, even when a write whose answer was lost did reach the ledger.
#pragma once

#include "core/registro/Rangos.h"

#include <QString>
#include <QStringList>

class Libro;
struct EventoLibro;

struct PendienteLibro {
    QString registro; // the ledger it is owed to (ConexionLibro::descripcion)
    QString serie;
    QString tirada;
    bool reimpresion = false;
    QString operador;
    ConjuntoRangos confirmados; // the printer confirmed their sheets
    ConjuntoRangos enviados;    // handed over, never confirmed
    ConjuntoRangos libres;      // never handed over: back to the series
    bool vacio() const { return confirmados.vacio() && enviados.vacio() && libres.vacio(); }
};

// Of `eventos`, the numbers put on paper (or on their way) by run `tirada`
// or, for a reprint, by its reprint events; any run's when `tirada` is empty.
ConjuntoRangos ImpresosPor(const std::vector<EventoLibro>& eventos, const QString& tirada,
                           bool reimpresion);

// Keeps `p` in folder `carpeta`; false (and why) when it could not be written.
bool GuardarPendiente(const QString& carpeta, const PendienteLibro& p, QString& error);
// What folder `carpeta` keeps owed to ledger `registro`.
std::vector<PendienteLibro> Pendientes(const QString& carpeta, const QString& registro);
// Notes in `libro` what folder `carpeta` keeps owed to it; what was noted
// leaves the file. A line for each run brought up to date, and for each that
// could not be (it stays for the next time).
QStringList PonerAlDia(Libro& libro, const QString& carpeta);
