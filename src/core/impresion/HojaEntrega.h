// The delivery sheet ("Hoja de entrega") of a run of books of numbered sets:
// the books with their first and last numbers and parts, and the
// guillotine's piles (which sheets each holds and which books it gives), for
// the customer and the shop's file. Read off the run's order (SecuenciaHojas),
// so it says what the run prints.
#pragma once

#include "core/orden/SecuenciaHojas.h"

#include <QString>
#include <QStringList>
#include <vector>

class Impresora;

// The sheet as lines of text, headed by the job's name.
QStringList LineasHojaEntrega(const QString& trabajo, const std::vector<Cuadro>& cuadros,
                              const SecuenciaHojas& s);

// The run's totals, one line each: sets, parts, books, covers, sheets of a
// part and of the run, the piles. The head of the delivery sheet; also what
// velquira-cli info says of such a job.
QStringList TotalesTirada(const std::vector<Cuadro>& cuadros, const SecuenciaHojas& s);

// `lineas` cut to at most `columnas` characters (at least 8), at a blank
// where there is one; a cut line goes on, indented by two, on the next.
QStringList AjustarLineas(const QStringList& lineas, int columnas);

// The lines written into a PDF at `ruta`, A4, as many pages as they take,
// each cut to the page's width.
// Empty when written; else why not, in Spanish (the file is then not left
// half-written).
QString EscribirPdfEntrega(const QStringList& lineas, const QString& ruta);

// The lines drawn on a printer object (a printer, or the print preview), on
// as many pages of its paper as they take, 1.5 cm in from the paper's edges
// in a fixed-pitch face so the columns stay aligned, each cut to the
// paper's width. The caller ends the
// document. Returns the pages drawn.
int DibujarHojaEntrega(const QStringList& lineas, Impresora& imp);
// The pages the lines take on `imp`'s paper, as DibujarHojaEntrega lays them.
int PaginasHojaEntrega(const QStringList& lineas, Impresora& imp);
