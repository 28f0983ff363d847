/*
 * Opens the ledger, brings its schema up to date and brackets each write in a transaction. Every
 * Libro owns one named Qt SQL connection, and its methods look it up again by that name; the
 * destructor closes and unregisters it. Abrir checks the driver, opens the store and migrates it,
 * and AbrirElegido also runs PonerAlDia. Writes run between empezar and terminar: BEGIN IMMEDIATE
 * with a retry loop of our own on SQLite, a plain BEGIN on PostgreSQL.
 */
#include "core/registro/Libro.h"

#include "core/registro/EsquemaLibro.h"
#include "core/registro/LibroPuesto.h"
#include "core/registro/LibroSql.h"

#include <QAtomicInteger>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>
#include <QVariant>

namespace {
// The process-wide counter is atomic, so Libro objects opened on different threads never share a
// connection name.
QAtomicInteger<int> g_conexiones;
} // namespace
using namespace sql;

Libro::Libro(ConexionLibro conexion, QString nombre)
    : m_conexion(std::move(conexion)), m_nombre(std::move(nombre)) {}

Libro::~Libro() {
    {
        // The handle lives in an inner scope so it is destroyed before removeDatabase runs,
        // because Qt expects no QSqlDatabase copy to remain at that point.
        QSqlDatabase db = QSqlDatabase::database(m_nombre, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_nombre);
}

std::unique_ptr<Libro> Libro::AbrirElegido(const QString& ajuste, const QString& carpetaDatos,
                                           QString& error) {
    const auto conexion = ConexionElegida(ajuste, carpetaDatos, error);
    auto libro = conexion ? Abrir(*conexion, error) : nullptr;
    // The catch-up runs only on a ledger that opened and migrated successfully.
    if (libro)
        libro->m_alDia = PonerAlDia(*libro, carpetaDatos);
    return libro;
}

std::unique_ptr<Libro> Libro::Abrir(const ConexionLibro& conexion, QString& error) {
    const QString driver = conexion.motor == ConexionLibro::Motor::Sqlite
                               ? QStringLiteral("QSQLITE")
                               : QStringLiteral("QPSQL");
    if (!QSqlDatabase::isDriverAvailable(driver)) {
        error = QStringLiteral("Falta el controlador %1 de Qt para el registro de numeración "
                               "(paquete %2).")
                    .arg(driver, conexion.motor == ConexionLibro::Motor::Sqlite
                                     ? QStringLiteral("libqt6sql6-sqlite")
                                     : QStringLiteral("libqt6sql6-psql"));
        return nullptr;
    }
    // The names come out as libro-0, libro-1 and so on.
    const QString nombre = QStringLiteral("libro-%1").arg(g_conexiones.fetchAndAddRelaxed(1));
    // The Libro is created before the connection is registered, so every early nullptr return
    // destroys it, and its destructor removes the connection again.
    std::unique_ptr<Libro> libro(new Libro(conexion, nombre));
    QSqlDatabase db = QSqlDatabase::addDatabase(driver, nombre);
    if (!AbrirBase(db, conexion, error) || !libro->migrar(error))
        return nullptr;
    return libro;
}

QSqlDatabase Libro::base() const {
    // false: the handle is returned as it is, without trying to open it.
    return QSqlDatabase::database(m_nombre, false);
}

bool Libro::conectado(QString& error) {
    QSqlDatabase db = base();
    // On SQLite an open handle counts as alive.
    if (!postgres())
        return db.isOpen() || AbrirBase(db, m_conexion, error);
    QString perdida;
    // On PostgreSQL an open handle is probed, because the server may have gone away. The probe's
    // error is discarded, and only a failed reopen reaches `error`.
    if (db.isOpen() && Correr(db, QStringLiteral("SELECT 1"), perdida))
        return true;
    db.close();
    return AbrirBase(db, m_conexion, error);
}

int Libro::version() {
    QSqlDatabase db = base();
    // With no version table the store is new: 0 makes migrar run migration 1, which builds
    // everything.
    if (!db.tables().contains(QStringLiteral("version")))
        return 0;
    QSqlQuery q(db);
    // -1 when the number cannot be read, so migrar changes nothing. MAX over an empty table yields
    // NULL, which toInt reads as 0.
    if (!q.exec(QStringLiteral("SELECT MAX(numero) FROM version")) || !q.next())
        return -1;
    return q.value(0).toInt();
}

bool Libro::migrar(QString& error) {
    const int antes = version();
    // A store already up to date never opens a transaction.
    if (antes == esquema::kVersion)
        return true;
    if (antes > esquema::kVersion || antes < 0) {
        error = QStringLiteral("El registro de numeración (%1) es de una versión más nueva del "
                               "programa (esquema %2; éste conoce hasta el %3): actualice el "
                               "programa. No se modificó nada.")
                    .arg(m_conexion.descripcion())
                    .arg(antes)
                    .arg(esquema::kVersion);
        return false;
    }
    if (!empezar(error))
        return false;
    QSqlDatabase db = QSqlDatabase::database(m_nombre, false);
    // Two programs may open a new ledger at once: the second waits, then
    // finds the schema made.
    if (postgres() && !Correr(db, QStringLiteral("SELECT pg_advisory_xact_lock(7310041)"), error))
        return terminar(false, error);
    // The version is read again instead of reusing `antes`, because another program may have
    // migrated while this one waited for the lock.
    const int v = version();
    for (int n = v + 1; n <= esquema::kVersion; ++n) {
        for (const QString& sql : esquema::Migracion(n, postgres()))
            if (!Correr(db, sql, error))
                return terminar(false, error);
        // Only a fresh store, starting at migration 1, gets the INSERT into its empty version
        // table; each later step updates that single row. From v 0: n 1 inserts 1, then n 2
        // updates it to 2.
        QSqlQuery q = Preparar(db,
                               v == 0 && n == 1 ? QStringLiteral("INSERT INTO version VALUES (?)")
                                                : QStringLiteral("UPDATE version SET numero = ?"),
                               {n});
        // Any failure rolls back every migration this call had applied.
        if (!Correr(q, error))
            return terminar(false, error);
    }
    return terminar(true, error);
}

bool Libro::empezar(QString& error) {
    QSqlDatabase db = base();
    if (postgres())
        return Correr(db, QStringLiteral("BEGIN"), error);
    // SQLite's own wait sleeps up to 100 ms between tries, and a program
    // writing again at once can starve it: the wait is ours, in short steps.
    QElapsedTimer reloj;
    reloj.start();
    for (;;) {
        QSqlQuery q(db);
        // IMMEDIATE takes the write lock at the start, so the transaction cannot fail later while
        // upgrading a read lock.
        if (q.exec(QStringLiteral("BEGIN IMMEDIATE")))
            return true;
        error = TextoError(q.lastError());
        // Only "locked" errors are retried, for up to kEsperaOcupado ms; `error` keeps the last
        // attempt's text.
        if (!q.lastError().text().contains(u"locked") || reloj.elapsed() > kEsperaOcupado)
            return false;
        // Sleeps a random 200 to 1999 microseconds, so programs that collided do not retry in
        // step.
        QThread::usleep(200 + QRandomGenerator::global()->bounded(1800));
    }
}

// Ends the transaction; returns whether it committed (false on a rollback).
bool Libro::terminar(bool confirmar, QString& error) {
    QSqlDatabase db = QSqlDatabase::database(m_nombre, false);
    if (!confirmar) {
        QString ignorado;
        // A rollback's own error is ignored; false tells the caller nothing was kept.
        Correr(db, QStringLiteral("ROLLBACK"), ignorado);
        return false;
    }
    if (Correr(db, QStringLiteral("COMMIT"), error))
        return true;
    QString ignorado;
    // A failed COMMIT is rolled back, and `error` keeps the COMMIT's reason.
    Correr(db, QStringLiteral("ROLLBACK"), ignorado);
    return false;
}
