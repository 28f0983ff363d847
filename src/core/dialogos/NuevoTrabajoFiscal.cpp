/*
 * Turns the new fiscal job dialog's choices into one compact JSON request and checks it with
 * ArmarPedido against the chosen preset. ElegirPreset reads the preset file and reads the ledger's
 * authorisations once, keeping in m_activas those that match the preset. TextosAutorizaciones and
 * ElegirAutorizacion index that list from row 1, with row 0 standing for the authorisation typed
 * by hand. Pedido sends either the chosen ledger entry's id or the typed fields. Aceptar shows
 * refusals and warnings, and makes the job state that trabajo() returns from an accepted request.
 */
#include "NuevoTrabajoFiscal.h"

#include "core/fiscal/PedidoFiscal.h"
#include "core/fiscal/TrabajoFiscal.h"
#include "core/puertos/Mensajes.h"

#include <QJsonDocument>

namespace {
const QString kTitulo = QStringLiteral("Nuevo trabajo fiscal");

// A typed whole number as the request holds it: a JSON number when it is
// one, else the text itself, so that the reader names the field.
void PonerEntero(QJsonObject& o, const QString& clave, const QString& texto) {
    const QString t = texto.trimmed();
    // Blank text leaves the key out of the object entirely.
    if (t.isEmpty())
        return;
    bool numero = false;
    // A text that reads as a whole number is stored as a JSON number. Text such as "12a" does not
    // read, so it goes as the string itself for the request's reader to refuse by name.
    const qint64 n = t.toLongLong(&numero);
    o[clave] = numero ? QJsonValue(static_cast<double>(n)) : QJsonValue(t);
}

// A typed date: DD/MM/AAAA becomes AAAA-MM-DD; anything else goes as typed.
void PonerFecha(QJsonObject& o, const QString& clave, const QString& texto) {
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return;
    // Only the DD/MM/AAAA pattern is converted, to ISO order. Text already typed as AAAA-MM-DD
    // fails this pattern and passes unchanged, which the reader also takes.
    const QDate d = QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
    o[clave] = d.isValid() ? d.toString(Qt::ISODate) : t;
}

QString FechaVista(const QDate& d) {
    // No stored date shows as an empty field rather than as text.
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}
} // namespace

NuevoTrabajoFiscal::NuevoTrabajoFiscal(FuentesTrabajoFiscal fuentes, Mensajes& mensajes)
    : m_fuentes(std::move(fuentes)), m_mensajes(mensajes) {}

QStringList NuevoTrabajoFiscal::TextosPresets() const {
    QStringList textos;
    for (const PresetListado& p : m_fuentes.presets) {
        // Each preset file is read again on every call. A file that fails is still listed, marked
        // "(dañado)", so row i always matches m_fuentes.presets[i] as ElegirPreset expects.
        const LecturaPreset l = LeerArchivoPreset(p.ruta);
        if (!l.error.isEmpty()) {
            textos.append(p.titulo + QStringLiteral(" (dañado)"));
            continue;
        }
        QString t = QStringLiteral("%1 · %2 · %3")
                        .arg(NombrePais(l.preset.pais),
                             (l.preset.documento + u' ' + l.preset.letra).trimmed(), p.titulo);
        if (!l.preset.porVerificar.isEmpty())
            t += QStringLiteral(" (por verificar)");
        textos.append(t);
    }
    return textos;
}

bool NuevoTrabajoFiscal::ElegirPreset(int i) {
    // Everything tied to the previous preset is cleared first. A failed choice therefore leaves no
    // preset, no listed authorisations and the by-hand row chosen.
    m_preset.reset();
    m_activas.clear();
    m_fila = 0;
    if (i < 0 || i >= m_fuentes.presets.size())
        return false;
    const LecturaPreset l = LeerArchivoPreset(m_fuentes.presets[i].ruta);
    if (!l.error.isEmpty()) {
        m_mensajes.mostrar(l.error, kTitulo, Icono::Critico, Botones::Aceptar);
        return false;
    }
    m_preset = l.preset;
    // The ledger is asked at most once per dialog, and only when a source is set. m_leidas is set
    // before the call, so a failed read is not retried and leaves m_todas empty.
    if (!m_leidas && m_fuentes.autorizaciones) {
        m_leidas = true;
        if (auto todas = m_fuentes.autorizaciones(m_errorRegistro))
            m_todas = std::move(*todas);
    }
    // Filtered anew for each preset from the list read once.
    for (const AutorizacionRegistrada& a : m_todas)
        if (AutorizacionDePreset(*m_preset, a))
            m_activas.push_back(a);
    return true;
}

QStringList NuevoTrabajoFiscal::TextosAutorizaciones() const {
    // Row 0 is always the by-hand entry, so m_activas[k] sits at row k+1.
    QStringList textos{QStringLiteral("Escribir la autorización a mano")};
    for (const AutorizacionRegistrada& a : m_activas) {
        QString t = QStringLiteral("%1 %2 · %3 · %4-%5")
                        .arg(a.tipo, a.numero, a.cliente)
                        .arg(a.desde)
                        .arg(a.hasta);
        if (a.vencimiento.isValid())
            t += QStringLiteral(" · vence ") + FechaVista(a.vencimiento);
        textos.append(t);
    }
    return textos;
}

void NuevoTrabajoFiscal::ElegirAutorizacion(int fila) {
    // Any row outside 1 to the size of m_activas, negatives included, falls back to 0 (by hand).
    // campos is then left exactly as typed.
    m_fila = fila > 0 && fila <= static_cast<int>(m_activas.size()) ? fila : 0;
    if (m_fila == 0)
        return;
    const AutorizacionRegistrada& a = m_activas[static_cast<size_t>(m_fila - 1)];
    // Only the authorisation fields are overwritten; the series, the preset's values, and the
    // first, last and print-date fields stay as typed.
    campos.numero = a.numero;
    campos.identificacion = a.identificacion;
    campos.desde = QString::number(a.desde);
    campos.hasta = QString::number(a.hasta);
    campos.emision = FechaVista(a.emision);
    campos.vencimiento = FechaVista(a.vencimiento);
}

QByteArray NuevoTrabajoFiscal::Pedido() const {
    QJsonObject aut;
    // With a ledger row chosen, only its id goes. The typed authorisation fields are not sent at
    // all.
    if (m_fila > 0) {
        // The rest comes from the ledger, as the batch tool takes it.
        aut[QStringLiteral("registro")] =
            static_cast<double>(m_activas[static_cast<size_t>(m_fila - 1)].id);
    } else {
        aut[QStringLiteral("numero")] = campos.numero.trimmed();
        aut[QStringLiteral("identificacion")] = campos.identificacion.trimmed();
        PonerEntero(aut, QStringLiteral("desde"), campos.desde);
        PonerEntero(aut, QStringLiteral("hasta"), campos.hasta);
        PonerFecha(aut, QStringLiteral("emision"), campos.emision);
        PonerFecha(aut, QStringLiteral("vencimiento"), campos.vencimiento);
    }
    aut[QStringLiteral("serie")] = campos.serie.trimmed();
    QJsonObject valores;
    // Blank values are left out; a value that is kept goes untrimmed.
    for (auto it = campos.valores.begin(); it != campos.valores.end(); ++it)
        if (!it.value().trimmed().isEmpty())
            valores[it.key()] = it.value();
    QJsonObject raiz{{QStringLiteral("autorizacion"), aut}, {QStringLiteral("valores"), valores}};
    // First, last and print date sit at the root, beside the "autorizacion" and "valores" objects.
    PonerEntero(raiz, QStringLiteral("primero"), campos.primero);
    PonerEntero(raiz, QStringLiteral("ultimo"), campos.ultimo);
    PonerFecha(raiz, QStringLiteral("fecha"), campos.fecha);
    return QJsonDocument(raiz).toJson(QJsonDocument::Compact);
}

bool NuevoTrabajoFiscal::Aceptar() {
    m_trabajo.reset();
    // Without a preset there is nothing to check the request against.
    if (!m_preset) {
        m_mensajes.mostrar(QStringLiteral("Elija un preset."), kTitulo, Icono::Exclamacion,
                           Botones::Aceptar);
        return false;
    }
    const ArmadoPedido a =
        ArmarPedido(Pedido(), *m_preset, m_fuentes.hoy, m_fuentes.autorizaciones, m_fuentes.perfil);
    // Every error is shown, joined by carriage returns, and m_trabajo stays empty.
    if (!a.imprimible()) {
        m_mensajes.mostrar(QStringLiteral("No se hace el trabajo:\r%1").arg(a.errores.join(u'\r')),
                           kTitulo, Icono::Exclamacion, Botones::Aceptar);
        return false;
    }
    // Warnings need the operator's OK. Cancelling leaves m_trabajo empty and the dialog open.
    if (!a.avisos.isEmpty() &&
        m_mensajes.mostrar(a.avisos.join(u'\r') + QStringLiteral("\r¿Desea continuar?"), kTitulo,
                           Icono::Informacion, Botones::AceptarCancelar) != Respuesta::Aceptar)
        return false;
    // The job is built only from a request that ArmarPedido found printable.
    m_trabajo = TrabajoDePedido(*a.pedido);
    return true;
}
