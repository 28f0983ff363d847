// The tickets of a sheet of books: which stack (the ticket's place in the
// cut and stack) each box prints for, and the check that every ticket has
// its own book number and covers. A number box's stack is its series; a
// book-number, cover or legend box takes the stack of the number box it is
// tied to (Cuadro::Boleto), or, untied, of the one that starts at its Inicio.
#pragma once

#include "core/orden/SecuenciaHojas.h"
#include "core/trabajo/OrdenGrupo.h"

#include <QList>
#include <QStringList>
#include <vector>

// Fills the layout's montonDeCuadro from `series` (the stacks' series, in
// stack order); a box that belongs to no stack when the sheet has several
// is said in `errores`.
void AsignarMontones(const std::vector<Cuadro>& cuadros, const QList<SerieCuadro>& series,
                     DisposicionTalonario& d, QStringList& errores);
// Every ticket carries exactly one book-number box (when the job has any)
// and at most one cover box of each kind; what is not so, naming the boxes.
void RevisarBoletos(const std::vector<Cuadro>& cuadros, const DisposicionTalonario& d,
                    QStringList& errores);
