// The guards before a fiscal run: pure functions of the request. A refusal
// names the field and says why, in Spanish; nothing is printed while there is
// one. Warnings (few numbers left, the expiry near, rules not yet confirmed)
// are shown and the run may go on.
#pragma once

#include "core/fiscal/PedidoFiscal.h"

#include <QStringList>

// The share of the authorised range left after a run, and the days before the
// expiry, at which the operator is warned.
inline constexpr int kPorcentajeAvisoRango = 10;
inline constexpr int kDiasAvisoVencimiento = 30;

struct VeredictoFiscal {
    QStringList errores;
    QStringList avisos;
    bool imprimible() const { return errores.isEmpty(); }
};

// What is wrong with the authorisation itself, whatever the run.
QStringList ErroresAutorizacion(const PresetFiscal& p, const DatosAutorizacion& a);

// The whole request: the preset on the print date, the authorisation, the
// run's numbers and date against it, the header values and the shop's
// profile the texts need.
VeredictoFiscal ComprobarPedido(const PedidoFiscal& pedido);
