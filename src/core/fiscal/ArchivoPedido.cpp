/*
 * Reads a fiscal request from JSON bytes into a PedidoFiscal. The authorisation comes from the
 * "autorizacion" object and the preset, the header values from "valores", and the run's numbers
 * and date from the root. Campos wraps one JSON object with a key prefix and a shared error
 * string. Its readers always return a value, falling back to the default, and record any problem
 * through falla. Only the first recorded problem survives, so reading goes on past a bad field and
 * LeerPedido checks the error once at the end.
 */
#include "ArchivoPedido.h"

#include "core/trabajo/Preferencias.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

namespace {
// Whole numbers a JSON double holds exactly.
constexpr double kMaxEntero = 9007199254740991.0;

// Every reader shares one error string through this pointer, so the nested authorisation object
// (prefix "autorizacion.") and the root report into the same message.
struct Campos {
    QJsonObject o;
    QString ruta;
    QString* error;

    // Keeps only the first message, so later failures, which often follow from the first, do not
    // overwrite it.
    void falla(const QString& clave, const QString& que) const {
        if (error->isEmpty())
            *error = QStringLiteral("«%1%2»: %3").arg(ruta, clave, que);
    }
    QString texto(const QString& clave, const QString& defecto = {}) const {
        const QJsonValue v = o.value(clave);
        if (!v.isUndefined() && !v.isString())
            falla(clave, QStringLiteral("debe ser un texto."));
        // A present value that is not a string is reported and then yields the default, because
        // toString returns the default for any non-string.
        return v.toString(defecto);
    }
    qint64 entero(const QString& clave, qint64 defecto, bool requerido) const {
        const QJsonValue v = o.value(clave);
        if (v.isUndefined()) {
            if (requerido)
                falla(clave, QStringLiteral("falta."));
            return defecto;
        }
        // Only whole JSON numbers between 0 and kMaxEntero pass. For example, 3 is accepted, while
        // 3.5, -1 and "3" are reported and give the default.
        const double d = v.toDouble(0.5);
        // Range first: a double past qint64's range must not be converted at all.
        if (!v.isDouble() || !(d >= 0 && d <= kMaxEntero) || d != std::floor(d)) {
            falla(clave, QStringLiteral("debe ser un entero positivo."));
            return defecto;
        }
        return static_cast<qint64>(d);
    }
    QDate fecha(const QString& clave, QDate defecto) const {
        const QString t = texto(clave);
        // An absent, empty or non-string key gives the default. A text that is not an ISO date is
        // reported and gives an invalid date, not the default.
        if (t.isEmpty())
            return defecto;
        const QDate d = QDate::fromString(t, Qt::ISODate);
        if (!d.isValid())
            falla(clave, QStringLiteral("«%1» no es una fecha AAAA-MM-DD.").arg(t));
        return d;
    }
};

DatosAutorizacion Autorizacion(const Campos& c, const PresetFiscal& p) {
    DatosAutorizacion a;
    a.pais = p.pais;
    a.clase = p.claseAutorizacion;
    a.numero = c.texto(QStringLiteral("numero")).trimmed();
    a.identificacion = c.texto(QStringLiteral("identificacion")).trimmed();
    a.codigoDocumento = static_cast<int>(c.entero(QStringLiteral("codigo"), p.codigo, false));
    a.letra = c.texto(QStringLiteral("letra"), p.letra);
    a.serie = c.texto(QStringLiteral("serie")).trimmed();
    // "desde" and "hasta" are required, so a missing one is reported rather than read silently as
    // a zero range.
    a.desde = c.entero(QStringLiteral("desde"), 0, true);
    a.hasta = c.entero(QStringLiteral("hasta"), 0, true);
    a.emision = c.fecha(QStringLiteral("emision"), {});
    a.vencimiento = c.fecha(QStringLiteral("vencimiento"), {});
    return a;
}
} // namespace

LecturaPedido LeerPedido(QByteArrayView bytes, const PresetFiscal& preset, QDate hoy) {
    LecturaPedido r;
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes.toByteArray(), &pe);
    if (pe.error != QJsonParseError::NoError || !doc.isObject())
        return {{}, QStringLiteral("El pedido está dañado: no es un objeto JSON.")};
    // The root has an empty prefix, so its keys are named bare in the message.
    const Campos raiz{doc.object(), {}, &r.error};
    const QJsonValue autorizacion = raiz.o.value(u"autorizacion");
    // A missing or non-object authorisation still goes through Autorizacion as an empty object.
    // The missing keys found there cannot replace this first message.
    if (!autorizacion.isObject())
        raiz.falla(QStringLiteral("autorizacion"), QStringLiteral("falta o no es un objeto."));
    PedidoFiscal& q = r.pedido;
    q.preset = preset;
    q.autorizacion =
        Autorizacion({autorizacion.toObject(), QStringLiteral("autorizacion."), &r.error}, preset);
    const QJsonObject valores = raiz.o.value(u"valores").toObject();
    for (auto it = valores.begin(); it != valores.end(); ++it) {
        if (!it.value().isString())
            raiz.falla(QStringLiteral("valores.") + it.key(), QStringLiteral("debe ser un texto."));
        // A non-string value is reported but still inserted, as an empty text. simplified trims
        // the value and collapses inner runs of whitespace.
        q.valores.insert(it.key(), it.value().toString().simplified());
    }
    q.primero = raiz.entero(QStringLiteral("primero"), 0, true);
    q.ultimo = raiz.entero(QStringLiteral("ultimo"), 0, true);
    q.fecha = raiz.fecha(QStringLiteral("fecha"), hoy);
    // On any error the partial request is dropped, and only the prefixed message is returned.
    if (!r.error.isEmpty())
        return {{}, QStringLiteral("El pedido está dañado: %1").arg(r.error)};
    return r;
}

PerfilImprenta PerfilGuardado(const Preferencias& preferencias, Pais pais) {
    // The shop's name is global, while its identification and registration are stored under the
    // country key, such as "AR".
    const QString clave = ClavePais(pais);
    return {preferencias.imprentaNombre(), preferencias.imprentaIdentificacion(clave),
            preferencias.imprentaRegistro(clave)};
}
