// "Nuevo trabajo fiscal..." without widgets: the operator picks a preset
// (country, document, its rules not yet confirmed marked "por verificar"),
// then either one of the number ledger's active authorisations for that
// document, which fills the authorisation's fields and binds the job to its
// series, or the authorisation typed by hand; then the issuer's fields, this
// run's first and last number and the print date. Accepting makes the
// request and runs it through ArmarPedido, as `velquira-cli fiscal` does: a
// refusal is said through Mensajes and the dialog stays open; warnings are
// asked about. The job is then ready for the editor (trabajo()).
#pragma once

#include "core/fiscal/ArmadoPedido.h"
#include "core/registro/Libro.h"
#include "core/trabajo/Estado.h"

#include <QList>
#include <QMap>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

class Mensajes;

// Every authorisation of `libro` with its customer. Inline: only a program
// that keeps the ledger (and links it) calls it.
inline std::vector<AutorizacionRegistrada> AutorizacionesDelLibro(Libro& libro) {
    const std::vector<ClienteLibro> clientes = libro.clientes();
    std::vector<AutorizacionRegistrada> todas;
    for (const AutorizacionLibro& a : libro.autorizaciones()) {
        AutorizacionRegistrada r;
        r.id = a.id;
        r.tipo = a.tipo;
        r.numero = a.numero;
        r.comprobante = a.comprobante;
        r.serie = a.serie;
        r.estado = a.estado;
        r.desde = a.rango.lo;
        r.hasta = a.rango.hi;
        r.emision = a.validaDesde;
        r.vencimiento = a.validaHasta;
        for (const ClienteLibro& c : clientes) {
            if (c.id != a.cliente)
                continue;
            r.cliente = c.nombre;
            r.identificacion = c.cuit;
            r.pais = c.pais;
        }
        todas.push_back(r);
    }
    return todas;
}

struct FuentesTrabajoFiscal {
    QList<PresetListado> presets;        // the shipped presets (ListarPresets)
    FuenteAutorizaciones autorizaciones; // the ledger's; empty: the program has none
    std::function<PerfilImprenta(Pais)> perfil;
    QDate hoy;
};

// The request's fields as typed. Numbers and dates are read (and refused,
// naming the field) by the request's reader; dates as AAAA-MM-DD or
// DD/MM/AAAA, the print date empty for today.
struct CamposFiscales {
    QString numero, identificacion, serie, desde, hasta, emision, vencimiento;
    QMap<QString, QString> valores; // the preset's fields, by key
    QString primero, ultimo, fecha;
};

class NuevoTrabajoFiscal {
public:
    NuevoTrabajoFiscal(FuentesTrabajoFiscal fuentes, Mensajes& mensajes);

    // Where the ledger's authorisations come from (before ElegirPreset).
    void FijarAutorizaciones(FuenteAutorizaciones f) { m_fuentes.autorizaciones = std::move(f); }

    // A line per preset: "Argentina · FACTURA A · ARCA Factura A – ...",
    // ending in " (por verificar)" when some of its rules are.
    QStringList TextosPresets() const;
    // Preset `i` read (its authorisations listed, the typed authorisation
    // kept); false, said, when its file cannot be read.
    bool ElegirPreset(int i);
    const PresetFiscal* preset() const { return m_preset ? &*m_preset : nullptr; }
    // "Escribir la autorización a mano" first, then the ledger's active
    // authorisations for the preset's document: "CAI 12345678901234 ·
    // Panadería Sol · 1-1000 · vence 31/12/2027".
    QStringList TextosAutorizaciones() const;
    // Why the ledger's authorisations are not listed (it could not be
    // opened); empty otherwise.
    QString errorRegistro() const { return m_errorRegistro; }
    // Row `fila` of TextosAutorizaciones: 0 by hand; else that
    // authorisation's fields are written into `campos` (the point of sale,
    // series or prefix stays the operator's).
    void ElegirAutorizacion(int fila);
    int autorizacion() const { return m_fila; }
    bool aMano() const { return m_fila == 0; }

    CamposFiscales campos;

    // The request as `velquira-cli fiscal` takes it.
    QByteArray Pedido() const;
    // OK: true when the job is made (trabajo()); false, after its message,
    // when the dialog stays open (a refusal, or a warning the operator did
    // not accept).
    bool Aceptar();
    const std::optional<Estado>& trabajo() const { return m_trabajo; }

private:
    FuentesTrabajoFiscal m_fuentes;
    Mensajes& m_mensajes;
    std::optional<PresetFiscal> m_preset;
    std::vector<AutorizacionRegistrada> m_todas; // the ledger's, read once
    bool m_leidas = false;
    QString m_errorRegistro;
    std::vector<AutorizacionRegistrada> m_activas; // those of the preset
    int m_fila = 0;
    std::optional<Estado> m_trabajo;
};
