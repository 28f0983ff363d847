// A job built from a fiscal request: its forms placed on an A4 sheet, 4 or 2
// to a sheet as the preset says, each with its header lines, the number in
// its legal form, the legend of the part, the Argentine barcode and the
// footer. The parts of the preset become the job's parts and legends. The
// job is an ordinary one: it opens in the editor and its boxes move like any.
#pragma once

#include "core/fiscal/PedidoFiscal.h"
#include "core/trabajo/Estado.h"

// A4 in twips.
inline constexpr qint32 kAnchoA4 = 11907;
inline constexpr qint32 kAltoA4 = 16840;

// What the forms' lines keep clear of the sheet's edges, in twips: the
// widest unprintable edge of the office printers a shop uses (many inkjets
// print nothing within 0.5 in of the top and bottom and 0.25 in of the
// sides, as the test queue does), and a hair more. A line there is cut off
// or refused by the printer.
inline constexpr qint32 kBordeSeguroVertical = 760; // 13.4 mm
inline constexpr qint32 kBordeSeguroLateral = 400;  // 7.1 mm

// The job of a request the guards let through. Tickets are cut and stacked:
// ticket t of every sheet carries the t-th slice of the run, so a cut pile
// comes out in order. No run (the last number before the first): an empty job.
Estado TrabajoDePedido(const PedidoFiscal& pedido);
