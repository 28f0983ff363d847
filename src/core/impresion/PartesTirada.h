// The parts printed now in a run part by part: the operator may print some
// of the parts (each on its own paper) and the rest later. The choice is the
// print dialog's and the batch tool's --partes; the run's order stays the one
// rule of SecuenciaHojas, cut to the parts chosen.
#pragma once

#include "core/historial/RegistroTiradas.h"
#include "core/orden/SecuenciaHojas.h"
#include "core/puertos/DialogosImpresion.h"

#include <QList>
#include <QString>
#include <memory>
#include <optional>

// What the print dialog offers for run `s`: its parts by name, all of them
// chosen; nothing unless the run goes part by part with more than one part.
std::optional<PartesImpresion> OfertaPartes(const SecuenciaHojas& s);

// Run `s` printing just `partes` (from 0; the run's parts they are not among
// are dropped, and none at all keeps the run as it was).
SecuenciaHojas ConPartes(SecuenciaHojas s, QList<int> partes);

// "1,3" (parts from 1, as the operator counts them): the parts from 0,
// ascending, each once; nothing when the text is no such list.
std::optional<QList<int>> LeerPartes(const QString& texto);

// Why run `r` of the job (settings `t`, boxes `cuadros`) is not the job's
// run as it stands, with the parts `r` printed: a reprint by number, or
// books changed since. Such a run's sheets are places of another order, so
// it is not continued or printed again by sheet. Nothing when it is.
std::optional<QString> TextoTiradaDistinta(const RegistroTirada& r, const Talonario& t,
                                           const std::vector<Cuadro>& cuadros);

// The order of run `r` when it printed some parts only (continued, or
// printed again by sheet, with those parts); null for a run of every part.
std::shared_ptr<const SecuenciaHojas> SecuenciaDeTirada(const RegistroTirada& r, const Talonario& t,
                                                        const std::vector<Cuadro>& cuadros);
