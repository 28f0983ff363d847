// A run's numbers in the shop's number ledger: reserved before the first
// sheet, noted as the printer confirms their sheets, the rest handed back
// at the end. The numbers are every number box's (in books, the sets'
// numbers: not the books' nor the covers').
#pragma once

#include "core/historial/RegistroTiradas.h"
#include "core/impresion/Tirada.h"
#include "core/registro/LibroTirada.h"

// The numbers run `t` prints on the sheets at places [desde, hasta) of its
// record `r` (places from 0, in the run's order).
ConjuntoRangos NumerosDeHojas(const std::vector<Cuadro>& cuadros, const Tirada& t,
                              const RegistroTirada& r, qint32 desde, qint32 hasta);

// The sheets of the run that run `id` goes on with, first of its chain of
// resumptions: what a resumed run's range boxes print, so the forms of one
// run say one range however often it stopped. Nothing when the log lacks it.
std::optional<RangoHojas> HojasDeTiradaOriginal(const RegistroTiradas::Lectura& l,
                                                const QString& id);

class NumerosCorrida {
public:
    // `cuadros` must outlive this object.
    NumerosCorrida(LibroTirada& libro, const std::vector<Cuadro>& cuadros, Tirada tirada);

    // Before the first sheet of run `r` (its id set): why it may not print;
    // nothing once its numbers of series `serie` are its own. `reanudada`:
    // the record of the run it goes on with, as the log has it now.
    std::optional<QString> reservar(const RegistroTirada& r, const QString& serie,
                                    const RegistroTirada* reanudada = nullptr,
                                    std::function<bool(const QString&)> conocida = {});
    // The record says more sheets confirmed (or handed to a file, `archivo`):
    // their numbers are noted. Why not, when the ledger could not note them
    // (tried again with the next sheets and at the end).
    std::optional<QString> anotar(const RegistroTirada& r, bool archivo);
    // The run ended as its record says: the numbers of sheets sent and not
    // confirmed are noted sent, those never handed over go back.
    std::optional<QString> terminar(const RegistroTirada& r, bool archivo);

private:
    LibroTirada& m_libro;
    const std::vector<Cuadro>& m_cuadros;
    Tirada m_tirada;
    qint32 m_anotadas = 0; // places whose numbers the ledger has
};
