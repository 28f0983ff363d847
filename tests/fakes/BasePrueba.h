// The tests' PostgreSQL server (VELQUIRA_PRUEBA_PG, started by test.sh): a
// statement run as its administrator, and a database of the tests' cut off
// as a shared database gone away is to its clients.
#pragma once

#include <QByteArray>
#include <QDebug>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>

namespace base_prueba {

inline void Administrar(const QString& sql) {
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", QStringLiteral("admin"));
        db.setConnectOptions(qEnvironmentVariable("VELQUIRA_PRUEBA_PG"));
        if (!db.open() || !QSqlQuery(db).exec(sql))
            qWarning() << "admin:" << sql << db.lastError().text();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("admin"));
}

// Connections to database `base` refused and the open ones ended (`cortar`);
// or let back.
inline void Cortar(const QString& base, bool cortar) {
    Administrar(QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS %2")
                    .arg(base, cortar ? QStringLiteral("false") : QStringLiteral("true")));
    if (cortar)
        Administrar(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE "
                                   "datname = '%1' AND pid <> pg_backend_pid()")
                        .arg(base));
}

// Environment variable `nombre` unset while it lives, as it was after: a
// case that fails midway leaves the next ones the environment they expect.
class SinVariable {
public:
    explicit SinVariable(const char* nombre) : m_nombre(nombre), m_antes(qgetenv(nombre)) {
        qunsetenv(nombre);
    }
    ~SinVariable() {
        if (!m_antes.isNull())
            qputenv(m_nombre, m_antes);
    }
    SinVariable(const SinVariable&) = delete;
    SinVariable& operator=(const SinVariable&) = delete;

private:
    const char* m_nombre;
    QByteArray m_antes;
};

} // namespace base_prueba
