// The ledger's SQL helpers: statements run with their errors in Spanish,
// rows read into the ledger's types.
#include "core/registro/LibroSql.h"

#include "core/fiscal/IdentificacionFiscal.h"

#include "core/registro/Libro.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QVariant>

namespace sql {

// UTC with milliseconds in ISO form; titular parses it back the same way and shows it in local
// time.
QString Ahora() {
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
}

QString Fecha(const QDate& d) {
    // An invalid date gives a null text, which Preparar binds as an empty string.
    return d.isValid() ? d.toString(Qt::ISODate) : QString();
}

// An invalid date gives a null QVariant of string type, which Preparar passes through as it is, so
// it binds SQL NULL.
QVariant FechaONulo(const QDate& d) {
    return d.isValid() ? QVariant(d.toString(Qt::ISODate))
                       : QVariant(QMetaType(QMetaType::QString));
}

// What the store said, as the operator reads it.
QString TextoError(const QSqlError& e) {
    // Database and driver text are searched together, case as written, and the first phrase found
    // picks the message; anything else keeps the store's own text.
    const QString t = e.databaseText() + u' ' + e.driverText();
    if (t.contains(u"readonly") || t.contains(u"read-only") || t.contains(u"read only"))
        return QStringLiteral("El registro de numeración es de sólo lectura: no se anotó nada.");
    if (t.contains(u"database or disk is full") || t.contains(u"No space left"))
        return QStringLiteral("El disco del registro de numeración está lleno: no se anotó nada.");
    if (t.contains(u"database is locked"))
        return QStringLiteral("El registro de numeración está ocupado por otro programa: no se "
                              "anotó nada; pruebe de nuevo.");
    // Either phrase in the store's text is reported as numbers already reserved.
    if (t.contains(u"superpuesta") || t.contains(u"reserva_sin_solape"))
        return QStringLiteral("Esos números ya están reservados en esa serie: no se anotó nada.");
    if (t.contains(u"los eventos no se"))
        return QStringLiteral("Los eventos del registro no se modifican ni se borran.");
    return QStringLiteral("Error del registro de numeración: %1").arg(e.text().trimmed());
}

// On failure error gets the translated text; on success it is left untouched.
bool Correr(QSqlQuery& q, QString& error) {
    if (q.exec())
        return true;
    error = TextoError(q.lastError());
    return false;
}

bool Correr(QSqlDatabase db, const QString& sql, QString& error) {
    QSqlQuery q(db);
    if (q.exec(sql))
        return true;
    error = TextoError(q.lastError());
    return false;
}

QSqlQuery Preparar(QSqlDatabase db, const QString& sql, const QVariantList& valores) {
    QSqlQuery q(db);
    // Forward only: readers here only walk rows with next().
    q.setForwardOnly(true);
    // Values bind in order to the ? marks, so a statement that repeats a value lists it twice, as
    // anotarTirada does with the run id.
    q.prepare(sql);
    // A null text is an empty one: only an unset date or key is NULL.
    for (const QVariant& v : valores)
        q.addBindValue(!v.isNull() && v.typeId() == QMetaType::QString && v.toString().isNull()
                           ? QVariant(QStringLiteral(""))
                           : v);
    return q;
}

bool AbrirBase(QSqlDatabase& db, const ConexionLibro& c, QString& error) {
    if (c.motor == ConexionLibro::Motor::Sqlite) {
        // The file's folder is made first, so a fresh path can open.
        QDir().mkpath(QFileInfo(c.ruta).absolutePath());
        // A short wait of SQLite's own: Libro::empezar waits for a writer.
        QString opciones = QStringLiteral("QSQLITE_BUSY_TIMEOUT=20");
        const QFileInfo archivo(c.ruta);
        // Only an existing file that this user cannot write takes the read-only path.
        if (archivo.exists() && !archivo.isWritable()) {
            // A user who may only read the file cannot make WAL's shared
            // memory file either: the ledger is read as it stands.
            db.setDatabaseName(
                QUrl::fromLocalFile(archivo.absoluteFilePath()).toString(QUrl::FullyEncoded) +
                QStringLiteral("?immutable=1"));
            // The URI option is what makes immutable=1 in the name be read, and the read-only flag
            // keeps writes from being tried.
            opciones += QStringLiteral(";QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI");
        } else {
            db.setDatabaseName(c.ruta);
        }
        db.setConnectOptions(opciones);
    } else {
        // Other engines get the caller's options plus a ten-second connection timeout.
        db.setConnectOptions(c.opciones + QStringLiteral(" connect_timeout=10"));
    }
    if (!db.open()) {
        const QFileInfo archivo(c.ruta);
        // The same failure, told apart for a file this user may only read.
        if (c.motor == ConexionLibro::Motor::Sqlite && archivo.exists() && !archivo.isWritable()) {
            error = QStringLiteral("El registro de numeración (%1) es de sólo lectura y no se pudo "
                                   "abrir: %2")
                        .arg(c.descripcion(), db.lastError().text().trimmed());
            return false;
        }
        error = QStringLiteral("No se pudo abrir el registro de numeración (%1): %2")
                    .arg(c.descripcion(), db.lastError().text().trimmed());
        return false;
    }
    if (c.motor == ConexionLibro::Motor::Sqlite) {
        // WAL: a commit is one write of the log (a reader never waits for
        // a writer); FULL: a reservation granted survives a power cut.
        Correr(db, QStringLiteral("PRAGMA foreign_keys = ON"), error);
        Correr(db, QStringLiteral("PRAGMA journal_mode = WAL"), error);
        Correr(db, QStringLiteral("PRAGMA synchronous = FULL"), error);
    } else
        Correr(db, QStringLiteral("SET client_min_messages = warning"), error);
    error.clear();
    return true;
}

// Columns are read by position, so the query must select them in this order.
EventoLibro LeerEvento(const QSqlQuery& q) {
    EventoLibro e;
    e.id = q.value(0).toLongLong();
    e.serie = q.value(1).toString();
    e.numeros = {q.value(2).toLongLong(), q.value(3).toLongLong()};
    e.tirada = q.value(4).toString();
    e.hojaDesde = q.value(5).toInt();
    e.hojaHasta = q.value(6).toInt();
    e.parte = q.value(7).toInt();
    // An unknown type name is read as Discrepancia.
    e.tipo = TipoPorNombre(q.value(8).toString()).value_or(TipoEvento::Discrepancia);
    e.motivo = q.value(9).toString();
    e.operador = q.value(10).toString();
    e.momento = q.value(11).toString();
    e.selloPrevio = q.value(12).toString();
    e.sello = q.value(13).toString();
    return e;
}

// In kSelectReserva's order: id, serie, lo, hi, tirada, puesto, estado, reservada.
ReservaLibro LeerReserva(const QSqlQuery& q) {
    return {q.value(0).toLongLong(),
            q.value(1).toString(),
            Rango{q.value(2).toLongLong(), q.value(3).toLongLong()},
            q.value(4).toString(),
            q.value(5).toString(),
            q.value(6).toString(),
            q.value(7).toString()};
}

bool TieneSeparador(const EventoLibro& e) {
    // Code 0x1f, the ASCII unit separator, in any of the four text fields.
    const QChar s(0x1f);
    return e.serie.contains(s) || e.tirada.contains(s) || e.motivo.contains(s) ||
           e.operador.contains(s);
}
} // namespace sql

std::optional<qint64> sql::UltimoId(QSqlDatabase, const QSqlQuery& q, const QString&) {
    // The database and table name are not used: the id comes only from the driver's last insert
    // id, and there is nothing when it has none.
    const QVariant id = q.lastInsertId();
    if (!id.isValid())
        return std::nullopt;
    return id.toLongLong();
}

QString ErrorIdentificacionCliente(const QString& pais, const QString& id) {
    // The country key is trimmed and uppercased before the lookup.
    const auto p = PaisDeClave(pais.trimmed().toUpper());
    if (!p)
        return QStringLiteral("El país %1 no es uno de los del programa (AR, PE, CO o PY).")
            .arg(pais);
    return ErrorIdentificacion(*p, id,
                               QStringLiteral("El %1 del cliente").arg(NombreIdentificacion(*p)));
}
