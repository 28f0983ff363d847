// The ledger's schema as numbered migrations, one list of statements per
// store, the same tables and rules on both. Migration n takes a database of
// version n - 1 to version n; the table "version" holds the last one applied.
// Ranges are two bigint columns lo <= hi, both ends included; on PostgreSQL an
// exclusion constraint over int8range(lo, hi, '[]') makes overlapping
// reservations of one series impossible even for a faulty client, on SQLite a
// trigger does. Events refuse UPDATE and DELETE on both.
#pragma once

#include <QStringList>

namespace esquema {
constexpr int kVersion = 2;
// The statements of migration `n` (1..kVersion) for the store.
QStringList Migracion(int n, bool postgres);
} // namespace esquema
