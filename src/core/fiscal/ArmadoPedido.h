// A fiscal request made ready for its job, one way for the batch tool
// (`velquira-cli fiscal`) and the desktop's "Nuevo trabajo fiscal...": the
// request read, filled from the number ledger's authorisation when it names
// one there ("autorizacion": {"registro": N}) and then bound to its series,
// the shop's profile added, and the guards run. Every refusal is said in
// Spanish, naming the field.
#pragma once

#include "core/fiscal/ArchivoPedido.h"

#include <QJsonObject>
#include <functional>
#include <optional>
#include <vector>

// An authorisation of the number ledger with its customer, as a fiscal job
// takes it (the ledger's own records stay in core/registro).
struct AutorizacionRegistrada {
    qint64 id = 0;
    QString tipo;        // CAI, timbrado, resolución...
    QString numero;      // as the office wrote it
    QString comprobante; // the document type code
    QString serie;       // the ledger series it authorises
    QString estado;      // activa | agotada | vencida | inhabilitada
    qint64 desde = 0, hasta = 0;
    QDate emision, vencimiento; // invalid: no bound
    QString cliente;            // the customer's name
    QString identificacion;     // the customer's tax ID
    QString pais;               // "AR", "PE", "CO", "PY"
};

// The ledger's authorisations with their customers; nothing, and why in
// `error`, when the ledger cannot be opened.
using FuenteAutorizaciones =
    std::function<std::optional<std::vector<AutorizacionRegistrada>>(QString& error)>;

// The authorisation's fields as the ledger holds them, by the request's keys.
QJsonObject CamposDelRegistro(const AutorizacionRegistrada& a);

// Whether a job of preset `p` may be filled from authorisation `a`: it is
// active, of the preset's country and, where the preset has a document code,
// of that document.
bool AutorizacionDePreset(const PresetFiscal& p, const AutorizacionRegistrada& a);

struct ArmadoPedido {
    std::optional<PedidoFiscal> pedido; // read (the guards may still refuse it)
    QStringList errores;                // why it was not read, or the guards' refusals
    QStringList avisos;                 // the guards' warnings
    bool imprimible() const { return pedido && errores.isEmpty(); }
};

// The request `bytes` for `preset` on `hoy` (its print date when it gives
// none): read, filled from the ledger when it names an authorisation there
// (`registro` lists them; a field the request also gives must say the same),
// the shop's profile for its country from `perfil`, and checked.
ArmadoPedido ArmarPedido(const QByteArray& bytes, const PresetFiscal& preset, QDate hoy,
                         const FuenteAutorizaciones& registro,
                         const std::function<PerfilImprenta(Pais)>& perfil);
