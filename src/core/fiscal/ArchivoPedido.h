// A fiscal request written as a JSON file (what the batch tool takes until
// the number ledger hands the authorisation over): the authorisation, the
// issuer's header values, this run's numbers and its print date. The shop's
// profile comes from the settings, not from the file.
//
//   {"autorizacion": {"numero": "12345678901234", "identificacion": "20-05536168-2",
//                     "codigo": 1, "letra": "A", "serie": "3", "desde": 1, "hasta": 1000,
//                     "emision": "2026-01-02", "vencimiento": "2027-12-31"},
//    "valores": {"razonSocial": "...", ...},
//    "primero": 1, "ultimo": 100, "fecha": "2026-12-14"}
#pragma once

#include "core/fiscal/PedidoFiscal.h"

class Preferencias;

struct LecturaPedido {
    PedidoFiscal pedido;
    QString error; // Spanish, naming the key; empty when read
};

// The request of `bytes` for `preset`; the country and, when the file does
// not say, the comprobante code and letter come from the preset. A missing
// "fecha" is `hoy`.
LecturaPedido LeerPedido(QByteArrayView bytes, const PresetFiscal& preset, QDate hoy);

// The shop's profile for the country, from the settings.
PerfilImprenta PerfilGuardado(const Preferencias& preferencias, Pais pais);
