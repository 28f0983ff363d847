/*
 * Builds the SQL text of each numbered schema migration for SQLite or PostgreSQL. Comunes holds
 * the table definitions that read the same on both stores, with a %ID% placeholder for the key
 * column's type. Sqlite and Postgres put a version table before them and add each store's own
 * guards after them: no overlapping reservations within a series, and no change to written events.
 * Migracion picks the list by number, and Libro::migrar runs the lists in order inside one
 * transaction, recording each number in the version table.
 */
#include "core/registro/EsquemaLibro.h"

namespace {
// Tables whose text is the same on both stores ("%ID%" is the key column).
QStringList Comunes(const QString& id) {
    // Ranges are closed pairs checked lo <= hi. The serie CHECK allows siguiente up to hasta + 1,
    // which marks a series fully handed out: desde 1, hasta 100, siguiente 101. Because
    // sello_previo is UNIQUE, no two events can follow the same seal. Dates and moments are stored
    // as TEXT.
    QStringList t{
        QStringLiteral("CREATE TABLE cliente(id %ID%, nombre TEXT NOT NULL, cuit TEXT NOT NULL "
                       "DEFAULT '', creado TEXT NOT NULL)"),
        QStringLiteral(
            "CREATE TABLE autorizacion(id %ID%, cliente_id BIGINT NOT NULL REFERENCES cliente(id), "
            "tipo TEXT NOT NULL, numero TEXT NOT NULL, comprobante TEXT NOT NULL DEFAULT '', "
            "serie TEXT NOT NULL, desde BIGINT NOT NULL, hasta BIGINT NOT NULL, valida_desde TEXT, "
            "valida_hasta TEXT, archivo TEXT NOT NULL DEFAULT '', archivo_sha256 TEXT NOT NULL "
            "DEFAULT '', estado TEXT NOT NULL DEFAULT 'activa' CHECK (estado IN ('activa', "
            "'agotada', 'vencida', 'inhabilitada')), CHECK (desde <= hasta))"),
        QStringLiteral(
            "CREATE TABLE serie(clave TEXT PRIMARY KEY, desde BIGINT NOT NULL, hasta BIGINT NOT "
            "NULL, siguiente BIGINT NOT NULL, valida_hasta TEXT, autorizacion_id BIGINT "
            "REFERENCES autorizacion(id), CHECK (desde <= siguiente AND siguiente <= hasta + 1))"),
        QStringLiteral("CREATE TABLE tirada(id TEXT PRIMARY KEY, huella TEXT NOT NULL DEFAULT '', "
                       "puesto TEXT NOT NULL DEFAULT '', operador TEXT NOT NULL DEFAULT '', serie "
                       "TEXT, desde BIGINT, hasta BIGINT, hojas BIGINT NOT NULL DEFAULT 0, partes "
                       "INTEGER NOT NULL DEFAULT 1, creada TEXT NOT NULL, estado TEXT NOT NULL "
                       "DEFAULT 'reservada')"),
        QStringLiteral(
            "CREATE TABLE reserva(id %ID%, serie TEXT NOT NULL REFERENCES serie(clave), lo BIGINT "
            "NOT NULL, hi BIGINT NOT NULL, tirada TEXT NOT NULL, puesto TEXT NOT NULL, estado TEXT "
            "NOT NULL DEFAULT 'reservada' CHECK (estado IN ('reservada', 'imprimiendo', "
            "'impresa', 'liberada')), reservada TEXT NOT NULL, CHECK (lo <= hi))"),
        QStringLiteral("CREATE INDEX reserva_serie_lo ON reserva(serie, lo)"),
        QStringLiteral(
            "CREATE TABLE evento(id %ID%, serie TEXT NOT NULL, lo BIGINT NOT NULL, hi BIGINT NOT "
            "NULL, tirada TEXT NOT NULL DEFAULT '', hoja_desde INTEGER NOT NULL DEFAULT 0, "
            "hoja_hasta INTEGER NOT NULL DEFAULT 0, parte INTEGER NOT NULL DEFAULT 0, tipo TEXT "
            "NOT NULL CHECK (tipo IN ('enviado', 'confirmado', 'estropeado', 'anulado', "
            "'reimpreso', 'entregado', 'verificado', 'discrepancia')), motivo TEXT NOT NULL "
            "DEFAULT '', operador TEXT NOT NULL DEFAULT '', momento TEXT NOT NULL, sello_previo "
            "TEXT NOT NULL UNIQUE, sello TEXT NOT NULL, CHECK (lo <= hi))"),
        QStringLiteral("CREATE INDEX evento_serie ON evento(serie, lo)"),
        QStringLiteral(
            "CREATE TABLE entrega(id %ID%, serie TEXT NOT NULL, lo BIGINT NOT NULL, hi BIGINT NOT "
            "NULL, libros TEXT NOT NULL DEFAULT '', retirado_por TEXT NOT NULL, retirado TEXT NOT "
            "NULL, confirmado TEXT, CHECK (lo <= hi))"),
    };
    // The placeholder is replaced in every statement. The list order matters: PostgreSQL requires
    // a referenced table to exist already, so cliente comes before autorizacion, and autorizacion
    // before serie, which comes before reserva.
    for (QString& s : t)
        s.replace(QStringLiteral("%ID%"), id);
    return t;
}

QStringList Sqlite() {
    // The version table comes first, so it exists before migrar writes the number 1 into it.
    QStringList t{QStringLiteral("CREATE TABLE version(numero INTEGER NOT NULL)")};
    // In SQLite an INTEGER PRIMARY KEY column is the rowid and gets its value assigned
    // automatically.
    t << Comunes(QStringLiteral("INTEGER PRIMARY KEY"));
    // The closed-range overlap test is r.lo <= NEW.hi AND NEW.lo <= r.hi, so [10,20] and [20,30]
    // clash on 20 while [10,19] and [20,30] do not. The UPDATE trigger skips the row being changed
    // (r.id <> NEW.id) so it cannot clash with itself, and it fires only when serie, lo or hi
    // change, leaving estado updates alone.
    t << QStringLiteral("CREATE TRIGGER reserva_sin_solape BEFORE INSERT ON reserva WHEN EXISTS "
                        "(SELECT 1 FROM reserva r WHERE r.serie = NEW.serie AND r.lo <= NEW.hi AND "
                        "NEW.lo <= r.hi) BEGIN SELECT RAISE(ABORT, 'reserva superpuesta'); END")
      << QStringLiteral(
             "CREATE TRIGGER reserva_sin_solape_cambio BEFORE UPDATE OF serie, lo, hi ON "
             "reserva WHEN EXISTS (SELECT 1 FROM reserva r WHERE r.id <> NEW.id AND "
             "r.serie = NEW.serie AND r.lo <= NEW.hi AND NEW.lo <= r.hi) BEGIN SELECT "
             "RAISE(ABORT, 'reserva superpuesta'); END")
      << QStringLiteral("CREATE TRIGGER evento_sin_cambios BEFORE UPDATE ON evento BEGIN SELECT "
                        "RAISE(ABORT, 'los eventos no se modifican'); END")
      << QStringLiteral("CREATE TRIGGER evento_sin_borrado BEFORE DELETE ON evento BEGIN SELECT "
                        "RAISE(ABORT, 'los eventos no se borran'); END");
    return t;
}

QStringList Postgres() {
    // btree_gist provides the gist operator class that the exclusion constraint needs for "serie
    // WITH =" on a text column.
    QStringList t{QStringLiteral("CREATE EXTENSION IF NOT EXISTS btree_gist"),
                  QStringLiteral("CREATE TABLE version(numero INTEGER NOT NULL)")};
    // BIGSERIAL gives every key column an auto-incrementing bigint.
    t << Comunes(QStringLiteral("BIGSERIAL PRIMARY KEY"));
    // '[]' makes both ends of the int8range inclusive, matching the closed lo..hi ranges; the
    // constraint checks updates as well as inserts.
    t << QStringLiteral("ALTER TABLE reserva ADD CONSTRAINT reserva_sin_solape EXCLUDE USING gist "
                        "(serie WITH =, int8range(lo, hi, '[]') WITH &&)")
      << QStringLiteral("CREATE FUNCTION evento_inmutable() RETURNS trigger LANGUAGE plpgsql AS $$ "
                        "BEGIN RAISE EXCEPTION 'los eventos no se modifican ni se borran'; END $$")
      << QStringLiteral("CREATE TRIGGER evento_sin_cambios BEFORE UPDATE OR DELETE ON evento FOR "
                        "EACH ROW EXECUTE FUNCTION evento_inmutable()")
      << QStringLiteral("CREATE TRIGGER evento_sin_vaciado BEFORE TRUNCATE ON evento FOR EACH "
                        "STATEMENT EXECUTE FUNCTION evento_inmutable()");
    return t;
}
} // namespace

namespace esquema {
QStringList Migracion(int n, bool postgres) {
    // Migration 1 creates the whole schema for the chosen store.
    if (n == 1)
        return postgres ? Postgres() : Sqlite();
    // A customer's tax ID is checked by its country's rule (CUIT, RUC, NIT).
    if (n == 2)
        return {QStringLiteral("ALTER TABLE cliente ADD COLUMN pais TEXT NOT NULL DEFAULT 'AR'")};
    // Any other number gives an empty list, and migrar then records that version without running
    // any statement.
    return {};
}
} // namespace esquema
