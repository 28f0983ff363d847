// What a workstation keeps of the shared ledger, in small files of its data
// folder:
// - what a run could not note because the ledger did not answer (a shared
//   database lost mid-run), until the ledger answers again. Noting it then
//   compares with what the ledger already holds, so nothing is counted
//   twice, even when a write whose answer was lost did reach the ledger;
// - the blocks of numbers it reserved in advance (`registro reservar
//   --sin-conexion`), which it may print from while the ledger is away.
#pragma once

#include "core/registro/Rangos.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class Libro;
struct EventoLibro;

struct PendienteLibro {
    QString registro; // the ledger it is owed to (ConexionLibro::descripcion)
    QString serie;
    QString tirada;
    // The run that owes it, when it is kept as the run goes (a run printing
    // from a block): its entry is replaced, not added to, each time.
    QString corrida;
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

// Keeps `p` in folder `carpeta` (in place of the entry of the same run, when
// `p.corrida` names one); false (and why) when it could not be written.
bool GuardarPendiente(const QString& carpeta, const PendienteLibro& p, QString& error);
// What folder `carpeta` keeps owed to ledger `registro`.
std::vector<PendienteLibro> Pendientes(const QString& carpeta, const QString& registro);
// A block reserved in advance by this workstation: reservation `tirada` of
// `numeros` in series `serie` of ledger `registro`; `usados`, those a run
// of this workstation took (printing with the ledger away or not).
struct BloquePuesto {
    QString registro;
    QString serie;
    QString tirada;
    Rango numeros;
    ConjuntoRangos usados;
    ConjuntoRangos libres() const { return ConjuntoRangos{numeros}.menos(usados); }
};

bool GuardarBloque(const QString& carpeta, const BloquePuesto& b, QString& error);
std::vector<BloquePuesto> Bloques(const QString& carpeta, const QString& registro);
// Takes `numeros` from this workstation's blocks of `serie`: the block they
// all lie in, free, marked used; nothing when no block holds them all
// (`error` says why when the file could not be written).
std::optional<BloquePuesto> TomarDeBloque(const QString& carpeta, const QString& registro,
                                          const QString& serie, const ConjuntoRangos& numeros,
                                          QString& error);
// Gives `numeros` back to block `tirada` (a run that never printed them).
bool DevolverABloque(const QString& carpeta, const QString& tirada, const ConjuntoRangos& numeros,
                     QString& error);

// Notes in `libro` what folder `carpeta` keeps owed to it; what was noted
// leaves the file. A line for each run brought up to date, and for each that
// could not be (it stays for the next time).
QStringList PonerAlDia(Libro& libro, const QString& carpeta);
