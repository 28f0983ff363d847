// The number ledger as a print run sees it: the run reserves every number it
// will print before its first sheet, notes numbers printed as the printer
// confirms their sheets, and at its end hands back what it never printed.
// Narrow on purpose: the run knows nothing of the store behind it.
#pragma once

#include "core/registro/Rangos.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

struct PedidoLibroTirada {
    QString serie;            // the ledger series the job names
    QString tirada;           // the run's id (the run log's)
    QString reanudaDe;        // the run it goes on with: what that one holds passes on
    QString huella;           // the job's content, as the run log keeps it
    bool reimpresion = false; // numbers printed before, printed again: nothing is reserved
    ConjuntoRangos numeros;   // every number the run prints
    // The numbers the run it goes on with printed, as its printer confirmed
    // them (the run may have been killed before the ledger heard of them).
    ConjuntoRangos impresosAntes;
    // Whether this workstation's run log knows run `id`. A run of this
    // workstation that holds numbers, printed none and is not in its log was
    // killed between its reservation and its record: nobody will print or
    // hand back its numbers, so a run of the same numbers takes them over.
    std::function<bool(const QString& id)> conocida;
};

class LibroTirada {
public:
    virtual ~LibroTirada() = default;
    // Why the run may not print `p.numeros`; nothing once they are its own.
    virtual std::optional<QString> reservar(const PedidoLibroTirada& p) = 0;
    // Sheets `hojaDesde` to `hojaHasta` of the run, carrying `numeros`, were
    // confirmed by the printer (`confirmados`), or only handed over (a file,
    // a queue the run does not follow). Why not, when they could not be
    // noted; they are noted with the next ones then.
    virtual std::optional<QString> impresos(const ConjuntoRangos& numeros, qint32 hojaDesde,
                                            qint32 hojaHasta, bool confirmados) = 0;
    // The run ended: of its numbers, `numeros` were never handed over.
    virtual std::optional<QString> liberar(const ConjuntoRangos& numeros) = 0;
    // The run is over: what the ledger could not be told is kept on this
    // workstation, to be noted when the ledger answers again. Says where it
    // went (empty when nothing was owed).
    virtual QString cerrar() { return {}; }
    // What opening it had to say (the ledger brought up to date, or away).
    virtual QStringList alDia() const { return {}; }
};

// Opens the shop's ledger for one run; nothing, and why, when it cannot be.
using AbrirLibroTirada = std::function<std::unique_ptr<LibroTirada>(QString& error)>;
