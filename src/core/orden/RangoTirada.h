// The run's own range: the first and last number a run prints of the series
// a range box (TipoCuadro::Rango) names, so that a form's footer says "Del
// N° 00000001 al N° 00000050" of the sheets this run prints, not of the job.
// One rule for the print run, the PDF export and the preview: before the
// first sheet the range boxes become fixed texts of their range, so every
// sheet of the run says the same. Sheets are numbered from 1.
#pragma once

#include "core/orden/SecuenciaHojas.h"

#include <optional>
#include <utility>
#include <vector>

// Whether two number boxes print one series: their numbers look alike (the
// texts around them, the digits, the check digit) and run the same way. A
// sheet of four forms of one series has four such boxes, each a slice of it.
bool MismaSerie(const Cuadro& a, const Cuadro& b);

// The first and last number (lowest and highest; the other way for a
// descending series) the boxes of number box `numero`'s series print on
// sheets `desde` to `hasta` of the run: places of `s` when given, else each
// box's own series. Nothing when they print none there. Throws Falla as the
// numbering does.
std::optional<std::pair<qint64, qint64>> ExtremosSerie(const std::vector<Cuadro>& cuadros,
                                                       int numero, const SecuenciaHojas* s,
                                                       qint32 desde, qint32 hasta);

// What range box `rango` prints for the run from `primero` to `ultimo` of
// number box `numero`'s series: its TextoIzq, the first, its TextoDer, the
// last, each number as that box prints it without its own texts (padded to
// its digits, with its check digit).
QString TextoRango(const Cuadro& rango, const Cuadro& numero, qint64 primero, qint64 ultimo);

// The job's boxes for the run of sheets `desde` to `hasta`: each range box
// made a fixed text of its range there (an empty one when it names no
// number box or its series prints nothing there). Nothing when the job has
// no range box: the boxes print as they are.
std::optional<std::vector<Cuadro>> CuadrosConRango(const std::vector<Cuadro>& cuadros,
                                                   const SecuenciaHojas* s, qint32 desde,
                                                   qint32 hasta);

// What the editor shows in range box `slot`: the range of the job's whole
// run, each number box its own series.
QString MuestraRango(const std::vector<Cuadro>& cuadros, int slot);
