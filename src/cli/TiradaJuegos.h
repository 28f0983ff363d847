// The batch tool's side of books of numbered sets: the run's order measured
// (or refused) when the job is read, and the "textos" listing of such a run,
// one line per sheet with what the sheet is (a part, a cover).
#pragma once

#include "core/orden/SecuenciaHojas.h"
#include "core/trabajo/ArchivoTrabajo.h"

#include <cstdio>
#include <memory>
#include <optional>

class PoliticaFallas;

namespace cli {

// The run of a job that uses books of sets, its warnings said on `errores`;
// null for a job that does not. Nothing (with the reasons on `errores`)
// when the job cannot be printed as it asks.
std::optional<std::shared_ptr<const SecuenciaHojas>>
SecuenciaDeLectura(const LecturaTrabajo& l, PoliticaFallas& politica, std::FILE* errores);

// The run `s` (null: the job's plain run) cut to the sheets that carry the
// numbers `numeros` ("1234-1240,1250"), every part, with `tapas` the covers
// of their books; only those tickets print, or with `hojasEnteras` the
// whole sheets (the numbers printed again said on `errores`). Nothing, said
// on `errores`, when the list is wrong, names numbers the run does not hold
// or no sheet carries them; numbers no sheet carries are warned about.
std::optional<std::shared_ptr<const SecuenciaHojas>>
SeleccionarNumeros(const QString& numeros, bool tapas, bool hojasEnteras, const LecturaTrabajo& l,
                   const std::shared_ptr<const SecuenciaHojas>& s, PoliticaFallas& politica,
                   std::FILE* errores);

// The run `s` printing just the parts `partes` ("1,3", checked by the
// options): only a run part by part chooses its parts. Nothing, said on
// `errores`, for any other job or a part the job does not have.
std::optional<std::shared_ptr<const SecuenciaHojas>>
ElegirPartes(const QString& partes, const std::shared_ptr<const SecuenciaHojas>& s,
             std::FILE* errores);

// Sheets `desde` to `hasta` (from 1) of the run: the sheet's place, what it
// is ("ORIGINAL", "Tapa del talonario 7"), then a tab and each live box's
// text. False when writing failed or a box could not be numbered.
bool EscribirTextosJuegos(const std::vector<Cuadro>& cuadros, const SecuenciaHojas& s, qint64 desde,
                          qint64 hasta, PoliticaFallas& politica, std::FILE* salida);

// The delivery sheet's lines of the job `nombre` (its cuadros and run);
// nothing when its run cannot be laid out (said through `politica`).
std::optional<QStringList> LineasEntrega(const QString& nombre, const LecturaTrabajo& l,
                                         const std::shared_ptr<const SecuenciaHojas>& secuencia,
                                         PoliticaFallas& politica);

// The delivery sheet of the job `nombre` on `salida`. 0 when written.
int EscribirEntrega(const QString& nombre, const LecturaTrabajo& l,
                    const std::shared_ptr<const SecuenciaHojas>& secuencia,
                    PoliticaFallas& politica, std::FILE* salida);

} // namespace cli
