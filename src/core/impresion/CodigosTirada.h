// The barcode boxes of a run checked before it starts: every symbol can be
// made and lies whole on the sheet (and on the printer's printable area) on
// each sheet where its shape may change.
#pragma once

#include "core/trabajo/Cuadro.h"

#include <QStringList>
#include <vector>

class Impresora;
struct Tirada;
struct Trabajo;

// The barcode boxes that cannot print on the sheets of run `t` (from the
// first sheet to the last, and every sheet where the number gains a digit
// or changes sign): a symbol that cannot be made, or that would not lie
// whole on the sheet (or, with `areaImprimible`, in the printer's printable
// area once the run's correction is applied). One Spanish line per box,
// "El cuadro Nº 3: ...", in slot order; empty when all can print.
QStringList CuadrosCodigoInvalidos(const std::vector<Cuadro>& cuadros, const ::Trabajo& hoja,
                                   Impresora& imp, const Tirada& t, bool areaImprimible);
