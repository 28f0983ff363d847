/*
 * Prepares a fiscal request for printing in a fixed order. ConRegistro first merges a ledger
 * authorisation into the raw JSON, and LeerPedido then reads the merged bytes. Next the ledger
 * series and the shop's profile are attached, and ComprobarPedido runs the guards. Because the
 * merge works on the JSON, ledger fields pass through the same reading and checks as typed ones.
 * The first two steps stop at their first error, while the guards' errors and warnings are
 * returned with the request kept.
 */
#include "ArmadoPedido.h"

#include "core/fiscal/GuardasFiscales.h"

#include <QJsonDocument>

// Numbers go in as doubles, the form JSON holds them in. Dates are added only when valid, and the
// code only when comprobante parses as an integer; otherwise the request's own value or the
// preset's default stands.
QJsonObject CamposDelRegistro(const AutorizacionRegistrada& a) {
    QJsonObject o{{QStringLiteral("numero"), a.numero},
                  {QStringLiteral("identificacion"), a.identificacion},
                  {QStringLiteral("desde"), static_cast<double>(a.desde)},
                  {QStringLiteral("hasta"), static_cast<double>(a.hasta)}};
    if (a.emision.isValid())
        o[QStringLiteral("emision")] = a.emision.toString(Qt::ISODate);
    if (a.vencimiento.isValid())
        o[QStringLiteral("vencimiento")] = a.vencimiento.toString(Qt::ISODate);
    bool numerico = false;
    if (const int codigo = a.comprobante.toInt(&numerico); numerico)
        o[QStringLiteral("codigo")] = codigo;
    return o;
}

bool AutorizacionDePreset(const PresetFiscal& p, const AutorizacionRegistrada& a) {
    if (a.estado != u"activa" || a.pais != ClavePais(p.pais))
        return false;
    bool numerico = false;
    const int codigo = a.comprobante.toInt(&numerico);
    // A preset code of 0 accepts any comprobante, numeric or not. Otherwise the comprobante must
    // parse as an integer and equal the preset's code.
    return p.codigo == 0 || (numerico && codigo == p.codigo);
}

namespace {
// A request whose "autorizacion" names the ledger's ("registro": its number)
// takes the authorisation from there, and the job is bound to its series.
// `bytes` unchanged for a request that names none; nothing, and why, when
// it cannot be taken.
std::optional<QByteArray> ConRegistro(const QByteArray& bytes, const FuenteAutorizaciones& registro,
                                      QString& serieLibro, QString& error) {
    // Bytes that do not parse give an empty object, hence no "registro". They are passed on
    // unchanged for LeerPedido to report as damaged.
    QJsonObject raiz = QJsonDocument::fromJson(bytes).object();
    QJsonObject aut = raiz.value(u"autorizacion").toObject();
    if (!aut.contains(u"registro"))
        return bytes;
    // A "registro" that is not a number reads as -1. Ids are compared as doubles, the same way
    // JSON numbers are held.
    const double id = aut.value(u"registro").toDouble(-1);
    if (!registro) {
        error = QStringLiteral("El programa no tiene registro de numeración.");
        return std::nullopt;
    }
    // The ledger is opened only when a request names it. On failure, the ledger's own message is
    // left in error.
    const auto autorizaciones = registro(error);
    if (!autorizaciones)
        return std::nullopt;
    const auto a = std::find_if(
        autorizaciones->begin(), autorizaciones->end(),
        [&](const AutorizacionRegistrada& x) { return static_cast<double>(x.id) == id; });
    if (a == autorizaciones->end()) {
        error = QStringLiteral("«autorizacion.registro»: la autorización %1 no está en el "
                               "registro de numeración.")
                    .arg(aut.value(u"registro").toVariant().toString());
        return std::nullopt;
    }
    const QJsonObject campos = CamposDelRegistro(*a);
    for (auto it = campos.begin(); it != campos.end(); ++it) {
        // A key present on both sides must hold the same JSON value. For example, "desde": 1
        // matches a ledger 1, but "desde": "1" does not and stops the merge.
        if (aut.contains(it.key()) && aut.value(it.key()) != it.value()) {
            error = QStringLiteral("«autorizacion.%1»: el pedido dice %2 y la autorización %3 "
                                   "del registro dice %4.")
                        .arg(it.key(), aut.value(it.key()).toVariant().toString(), a->numero,
                             it.value().toVariant().toString());
            return std::nullopt;
        }
        aut[it.key()] = it.value();
    }
    // The marker is removed, so the rewritten request reads like a typed one.
    aut.remove(QStringLiteral("registro"));
    raiz[QStringLiteral("autorizacion")] = aut;
    serieLibro = a->serie;
    return QJsonDocument(raiz).toJson();
}
} // namespace

ArmadoPedido ArmarPedido(const QByteArray& bytes, const PresetFiscal& preset, QDate hoy,
                         const FuenteAutorizaciones& registro,
                         const std::function<PerfilImprenta(Pais)>& perfil) {
    ArmadoPedido r;
    QString serieLibro, error;
    const auto completo = ConRegistro(bytes, registro, serieLibro, error);
    if (!completo) {
        r.errores.append(error);
        return r;
    }
    LecturaPedido l = LeerPedido(*completo, preset, hoy);
    if (!l.error.isEmpty()) {
        r.errores.append(l.error);
        return r;
    }
    // Set after reading, because LeerPedido builds a fresh PedidoFiscal. It stays empty when no
    // ledger authorisation was named.
    l.pedido.serieLibro = serieLibro;
    if (perfil)
        l.pedido.imprenta = perfil(preset.pais);
    const VeredictoFiscal v = ComprobarPedido(l.pedido);
    // The request is kept even when the guards refuse it, so callers can still show it; imprimible
    // also requires no errors.
    r.pedido = std::move(l.pedido);
    r.errores = v.errores;
    r.avisos = v.avisos;
    return r;
}
