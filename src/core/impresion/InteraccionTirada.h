// What differs between the desktop program and the batch tool in a print
// run: how the verdicts are answered, how progress and the printer's state
// are shown, how a cancel is asked for, how the run waits, and how its end
// is told. The run itself (CorridaTirada) never converses.
#pragma once

#include "core/impresora/ComprobacionPapel.h"
#include "core/puertos/DialogosImpresion.h"

#include <QStringList>

struct RegistroTirada;

class InteraccionTirada {
public:
    virtual ~InteraccionTirada() = default;
    // The paper differs from the sheet (never VeredictoPapel::Coincide): go on?
    virtual bool papel(VeredictoPapel papel) = 0;
    // Boxes off the paper or the printable area: go on?
    virtual bool fuera(const QStringList& fuera) = 0;
    // Boxes whose font lacks characters of their text: go on?
    virtual bool glifos(const QStringList& glifos) = 0;
    // The run log cannot be written (`error`): go on without it?
    virtual bool sinRegistro(const QString& error) = 0;
    // The number ledger refused the run's numbers (`motivo`): nothing prints.
    virtual void sinNumeros(const QString& motivo) = 0;
    // The run begins (the record as written, its length).
    virtual void empieza(const RegistroTirada& r) = 0;
    virtual void avance(const AvanceTirada& a) = 0;
    // Each change of the printer's state.
    virtual void impresora(const EstadoImpresora& e) = 0;
    // The printer stopped at sheet `hoja` of the run (from 1, in its order:
    // the first it did not confirm), known once its parts were withdrawn.
    virtual void detenidaEn(qint32 hoja) { (void)hoja; }
    // Lets the operator be heard for up to `ms` milliseconds (the desktop
    // program runs its events, the batch tool sleeps); 0 only looks.
    virtual void esperar(int ms) = 0;
    // True once the operator asked to cancel the run (Escape, the cancel
    // button, Ctrl+C). The run then holds its parts in the queue, so the
    // printer takes as few sheets as it can, and asks confirmarCancelacion.
    virtual bool pideCancelar() = 0;
    // Whether the operator confirms the cancel they asked for (the parts
    // wait held meanwhile); false goes on. Ctrl+C is its own answer.
    virtual bool confirmarCancelacion() { return true; }
    // The run ended; `texto` says how (empty when it completed as asked).
    virtual void termina(const RegistroTirada& r, const QString& texto) = 0;
};
