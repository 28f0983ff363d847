// Where the ledger lives: an SQLite file (one workstation) or a PostgreSQL
// database the shop's workstations share. Chosen by VELQUIRA_REGISTRO, else
// by the "Registro" setting, else registro.sqlite in the program's data
// folder. A PostgreSQL password is never taken here: libpq reads it from the
// user's .pgpass or service file, so the program never holds or stores one.
#pragma once

#include <QString>
#include <optional>

struct ConexionLibro {
    enum class Motor { Sqlite, Postgres };
    Motor motor = Motor::Sqlite;
    QString ruta;     // SQLite: the file
    QString opciones; // PostgreSQL: libpq "clave=valor ..." parameters
    // What the operator is shown: the file, or the server and database.
    QString descripcion() const;
};

// `texto` read as a file path or a PostgreSQL connection string
// ("postgresql://usuario@servidor:5432/base?sslmode=require", or
// "host=... dbname=..."); the reason in Spanish when it cannot be used.
std::optional<ConexionLibro> LeerConexion(const QString& texto, QString& error);

// The ledger the program uses: VELQUIRA_REGISTRO, else `ajuste` (the
// setting), else registro.sqlite in `carpetaDatos`.
std::optional<ConexionLibro> ConexionElegida(const QString& ajuste, const QString& carpetaDatos,
                                             QString& error);
// The ledger when neither names one: registro.sqlite in `carpetaDatos`.
QString RegistroPredeterminado(const QString& carpetaDatos);
// VELQUIRA_REGISTRO, trimmed; empty when unset (the setting then rules).
QString RegistroDelEntorno();
