/*
 * Maps event types to the names stored in the ledger and back, and builds the byte row that each
 * event is sealed over. Seals are chained with SHA-256, so VerificarCadena can rebuild the chain
 * from the empty string and stop at the first event that does not follow.
 */
#include "core/registro/Sello.h"

#include <QCryptographicHash>
#include <QStringList>
#include <array>

namespace {
constexpr std::array<std::pair<TipoEvento, const char16_t*>, 8> kTipos{{
    {TipoEvento::Enviado, u"enviado"},
    {TipoEvento::Confirmado, u"confirmado"},
    {TipoEvento::Estropeado, u"estropeado"},
    {TipoEvento::Anulado, u"anulado"},
    {TipoEvento::Reimpreso, u"reimpreso"},
    {TipoEvento::Entregado, u"entregado"},
    {TipoEvento::Verificado, u"verificado"},
    {TipoEvento::Discrepancia, u"discrepancia"},
}};
} // namespace

QString NombreTipo(TipoEvento t) {
    for (const auto& [tipo, nombre] : kTipos)
        if (tipo == t)
            return QString::fromUtf16(nombre);
    // A type missing from kTipos gets an empty name, which then enters the canonical row as an
    // empty field.
    return {};
}

std::optional<TipoEvento> TipoPorNombre(const QString& nombre) {
    // Names must match exactly, case included; any other text gives nothing.
    for (const auto& [tipo, n] : kTipos)
        if (nombre == QString::fromUtf16(n))
            return tipo;
    return std::nullopt;
}

QByteArray FilaCanonica(const EventoLibro& e) {
    const QStringList campos{e.serie,
                             QString::number(e.numeros.lo),
                             QString::number(e.numeros.hi),
                             e.tirada,
                             QString::number(e.hojaDesde),
                             QString::number(e.hojaHasta),
                             QString::number(e.parte),
                             NombreTipo(e.tipo),
                             e.motivo,
                             e.operador,
                             e.momento};
    // Numbers go in as decimal text, so the row, and therefore the seal, depends only on the field
    // values.
    return campos.join(QChar(0x1f)).toUtf8();
}

QString Sellar(const QString& previo, const EventoLibro& e) {
    QCryptographicHash h(QCryptographicHash::Sha256);
    // The previous seal is hex text, so Latin-1 carries it byte for byte. The first event starts
    // from the empty string.
    h.addData(previo.toLatin1());
    h.addData(FilaCanonica(e));
    return QString::fromLatin1(h.result().toHex());
}

VerificacionSello VerificarCadena(const std::vector<EventoLibro>& eventos) {
    VerificacionSello v;
    QString previo;
    for (const EventoLibro& e : eventos) {
        ++v.eventos;
        // The link is checked before the content, so a missing or inserted event is told apart
        // from an edited one. The check stops at the first break: rotoEn names only that event,
        // and ultimo stays empty.
        if (e.selloPrevio != previo) {
            v.motivo = QStringLiteral("el evento %1 no sigue al anterior: falta o se insertó un "
                                      "evento antes de él")
                           .arg(e.id);
        } else if (Sellar(previo, e) != e.sello) {
            v.motivo = QStringLiteral("el evento %1 fue modificado: su sello no corresponde a su "
                                      "contenido")
                           .arg(e.id);
        }
        if (!v.motivo.isEmpty()) {
            v.integra = false;
            v.rotoEn = e.id;
            return v;
        }
        previo = e.sello;
    }
    v.ultimo = previo;
    return v;
}
