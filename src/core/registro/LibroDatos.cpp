// The ledger's customers, authorisations and series.
#include "core/registro/Libro.h"

#include "core/registro/LibroSql.h"

#include <QSqlQuery>
#include <QVariant>

// Validates before touching the database, and a blank name is refused outright. The country key is
// trimmed and upper-cased, so " ar " is stored as "AR". On success the new row's id comes from
// sql::UltimoId; on a failed insert `error` holds what sql::Correr reported.
std::optional<qint64> Libro::nuevoCliente(const QString& nombre, const QString& cuit,
                                          QString& error, const QString& pais) {
    if (nombre.trimmed().isEmpty()) {
        error = QStringLiteral("El cliente necesita un nombre.");
        return std::nullopt;
    }
    const QString clavePais = pais.trimmed().toUpper();
    // With no identification and a two-letter country key the check is skipped. Any other
    // combination, including a filled-in identification or a country key of another length, goes
    // to ErrorIdentificacionCliente, and a non-empty answer from it stops the insert.
    error = cuit.isEmpty() && clavePais.size() == 2 ? QString()
                                                    : ErrorIdentificacionCliente(clavePais, cuit);
    if (!error.isEmpty())
        return std::nullopt;
    QSqlQuery q = sql::Preparar(base(),
                                QStringLiteral("INSERT INTO cliente(nombre, cuit, creado, pais) "
                                               "VALUES (?, ?, ?, ?)"),
                                {nombre.trimmed(), cuit, sql::Ahora(), clavePais});
    if (!sql::Correr(q, error))
        return std::nullopt;
    return sql::UltimoId(base(), q, QStringLiteral("cliente"));
}

// All customers by id; a failed query gives an empty list with no error.
std::vector<ClienteLibro> Libro::clientes() {
    std::vector<ClienteLibro> lista;
    QSqlQuery q = sql::Preparar(base(), QStringLiteral("SELECT id, nombre, cuit, creado, pais "
                                                       "FROM cliente ORDER BY id"));
    QString error;
    if (sql::Correr(q, error))
        while (q.next())
            lista.push_back({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(),
                             q.value(3).toString(), q.value(4).toString()});
    return lista;
}

// The series' next number starts at the range's first, so a series 1-500 starts at 1. An
// authorisation id of zero or less is stored as a typed NULL.
bool Libro::nuevaSerie(const SerieLibro& s, QString& error) {
    if (s.clave.trimmed().isEmpty() || s.rango.vacio()) {
        error =
            QStringLiteral("La serie necesita una clave y un rango de números (desde ≤ hasta).");
        return false;
    }
    QSqlQuery q = sql::Preparar(
        base(),
        QStringLiteral("INSERT INTO serie(clave, desde, hasta, siguiente, valida_hasta, "
                       "autorizacion_id) VALUES (?, ?, ?, ?, ?, ?)"),
        {s.clave, s.rango.lo, s.rango.hi, s.rango.lo, sql::FechaONulo(s.validaHasta),
         s.autorizacion > 0 ? QVariant(s.autorizacion) : QVariant(QMetaType(QMetaType::LongLong))});
    if (sql::Correr(q, error))
        return true;
    // The insert's own error is replaced only when the key turns out to exist already, so other
    // failures keep the database's message.
    if (serie(s.clave))
        error = QStringLiteral("Ya hay una serie %1 en el registro.").arg(s.clave);
    return false;
}

// Reads every series and compares keys exactly, so case matters. A failed read looks the same as
// an unknown key.
std::optional<SerieLibro> Libro::serie(const QString& clave) {
    for (const SerieLibro& s : series())
        if (s.clave == clave)
            return s;
    return std::nullopt;
}

// A NULL or unparseable valida_hasta becomes an invalid QDate, and a NULL authorisation id becomes
// 0, matching what nuevaSerie stores for none.
std::vector<SerieLibro> Libro::series() {
    std::vector<SerieLibro> lista;
    QSqlQuery q = sql::Preparar(base(), QStringLiteral("SELECT clave, desde, hasta, siguiente, "
                                                       "valida_hasta, autorizacion_id FROM serie "
                                                       "ORDER BY clave"));
    QString error;
    if (sql::Correr(q, error))
        while (q.next())
            lista.push_back({q.value(0).toString(),
                             {q.value(1).toLongLong(), q.value(2).toLongLong()},
                             q.value(3).toLongLong(),
                             QDate::fromString(q.value(4).toString(), Qt::ISODate),
                             q.value(5).toLongLong()});
    return lista;
}

namespace {
// Checks run in a fixed order and the first problem is returned: inverted range, then missing
// number or series key, then dates. Dates are compared only when both are valid, so an open start
// or end passes.
QString ErrorAutorizacion(const AutorizacionLibro& a) {
    if (a.rango.vacio())
        return QStringLiteral("El rango autorizado está invertido: el primer número (%1) es mayor "
                              "que el último (%2).")
            .arg(a.rango.lo)
            .arg(a.rango.hi);
    if (a.serie.trimmed().isEmpty() || a.numero.trimmed().isEmpty())
        return QStringLiteral("La autorización necesita su número y la clave de su serie.");
    if (a.validaDesde.isValid() && a.validaHasta.isValid() && a.validaHasta < a.validaDesde)
        return QStringLiteral("La autorización vence antes de empezar su validez.");
    return {};
}
} // namespace

// Validation runs before the transaction opens. The authorisation and its series share one
// transaction: the series takes the authorisation's key, range and expiry, starts at the range's
// first number and links back to the new id. A duplicate series key therefore undoes the
// authorisation too.
std::optional<qint64> Libro::nuevaAutorizacion(const AutorizacionLibro& a, QString& error) {
    error = ErrorAutorizacion(a);
    if (!error.isEmpty() || !empezar(error))
        return std::nullopt;
    QSqlQuery q = sql::Preparar(
        base(),
        QStringLiteral("INSERT INTO autorizacion(cliente_id, tipo, numero, comprobante, serie, "
                       "desde, hasta, valida_desde, valida_hasta, archivo, archivo_sha256, estado) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {a.cliente, a.tipo, a.numero, a.comprobante, a.serie, a.rango.lo, a.rango.hi,
         sql::FechaONulo(a.validaDesde), sql::FechaONulo(a.validaHasta), a.archivo, a.archivoSha256,
         a.estado});
    if (!sql::Correr(q, error)) {
        terminar(false, error);
        return std::nullopt;
    }
    const auto id = sql::UltimoId(base(), q, QStringLiteral("autorizacion"));
    if (!id || !nuevaSerie({a.serie, a.rango, a.rango.lo, a.validaHasta, *id}, error)) {
        terminar(false, error);
        return std::nullopt;
    }
    // Committing can still fail, so the id is returned only once the transaction is kept.
    if (!terminar(true, error))
        return std::nullopt;
    return id;
}

// Empty on a failed query. NULL dates read back as invalid QDates.
std::vector<AutorizacionLibro> Libro::autorizaciones() {
    std::vector<AutorizacionLibro> lista;
    QSqlQuery q = sql::Preparar(
        base(), QStringLiteral("SELECT id, cliente_id, tipo, numero, comprobante, serie, desde, "
                               "hasta, valida_desde, valida_hasta, archivo, archivo_sha256, estado "
                               "FROM autorizacion ORDER BY id"));
    QString error;
    if (!sql::Correr(q, error))
        return lista;
    while (q.next()) {
        AutorizacionLibro a;
        a.id = q.value(0).toLongLong();
        a.cliente = q.value(1).toLongLong();
        a.tipo = q.value(2).toString();
        a.numero = q.value(3).toString();
        a.comprobante = q.value(4).toString();
        a.serie = q.value(5).toString();
        a.rango = {q.value(6).toLongLong(), q.value(7).toLongLong()};
        a.validaDesde = QDate::fromString(q.value(8).toString(), Qt::ISODate);
        a.validaHasta = QDate::fromString(q.value(9).toString(), Qt::ISODate);
        a.archivo = q.value(10).toString();
        a.archivoSha256 = q.value(11).toString();
        a.estado = q.value(12).toString();
        lista.push_back(a);
    }
    return lista;
}
