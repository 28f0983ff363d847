#!/usr/bin/env bash
# Starts a PostgreSQL server of the tests' own, for the ledger's tests on a
# shared database: a cluster in a scratch folder, listening only on a Unix
# socket there (no network), trusted local connections, never the system's
# cluster. Idempotent. Prints the connection string the tests read from
# VELQUIRA_PRUEBA_PG:
#   export VELQUIRA_PRUEBA_PG="$(bash scripts/postgres.sh)"
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh postgresql postgresql-contrib libqt6sql6-psql libqt6sql6-sqlite >&2

CARPETA="${VELQUIRA_PG_CARPETA:-/tmp/velquira-pg}"
PUERTO=5439 # only names the socket file: nothing listens on TCP
DATOS="$CARPETA/datos"
BIN="$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n1)"

# The server refuses to run as root: as root it runs as the postgres user.
como() { "$@"; }
if [ "$(id -u)" -eq 0 ]; then
  como() { runuser -u postgres -- "$@"; }
fi
mkdir -p "$CARPETA"
[ "$(id -u)" -eq 0 ] && chown postgres: "$CARPETA"
chmod 0755 "$CARPETA"

if [ ! -f "$DATOS/PG_VERSION" ]; then
  como "$BIN/initdb" -D "$DATOS" -U velquira --auth=trust -E UTF8 --locale=C.UTF-8 >/dev/null
fi
if ! como "$BIN/pg_ctl" -D "$DATOS" status >/dev/null 2>&1; then
  como "$BIN/pg_ctl" -D "$DATOS" -w -t 60 -l "$CARPETA/servidor.log" \
    -o "-c listen_addresses='' -c unix_socket_directories='$CARPETA' -p $PUERTO -c fsync=off" \
    start >/dev/null
fi
echo "host=$CARPETA port=$PUERTO user=velquira dbname=postgres"
