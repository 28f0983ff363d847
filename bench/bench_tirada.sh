#!/usr/bin/env bash
# A print run's start and cost: velquira-cli imprimir --sin-esperar of HOJAS
# sheets (default 10,000) with 4 and with 500 boxes, to a queue of its own
# that takes jobs and prints none (disabled), with the run log empty and with
# a log of older versions of about 10.5 MB in place. Prints the time from the
# start to the first part in the queue, the whole run, and the CPU per
# sheet. Needs root (lpadmin). Writes nothing outside a scratch folder; the
# queue and its jobs are removed at the end. SIN_CONSTRUIR=1 uses build/ as
# it is.
set -euo pipefail
cd "$(dirname "$0")/.."
HOJAS="${1:-10000}"
[ -n "${SIN_CONSTRUIR:-}" ] || bash scripts/build.sh >/dev/null
COLA=VelquiraBancoTirada
CLI=build/bin/velquira-cli
tmp="$(mktemp -d)"
trap 'cancel -a $COLA 2>/dev/null || true; lpadmin -x $COLA 2>/dev/null || true; rm -rf "$tmp"' EXIT
lpadmin -p $COLA -E -v file:///dev/null -m raw 2>/dev/null || lpadmin -p $COLA -E -v file:///dev/null
cupsdisable $COLA
export VELQUIRA_AJUSTES="$tmp/ajustes"

trabajo() { # cajas salida
  python3 - "$1" "$HOJAS" "$2" <<'PY'
import sys
cajas, hojas, salida = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
filas = (cajas + 9) // 10
l = ["<{ZUL54-091-560202}>", " 310 ", " 500 ", " 10 ", " 16840 ", " 11907 ", " 0,5 "]
for j in range(cajas):
    x, y = 567 + (j % 10) * 1100, 567 + (j // 10) * ((16840 - 1701) // filas)
    l += ["***&&&***", " %d " % j, "False", "False", "Arial", " 12 ", "False", "False", "True",
          " 6 ", " %d " % (hojas * cajas), " %d " % (1 + j), " %d " % cajas, "True", " %d " % x,
          " ", " ", " %d " % y, " 0 ", "False", " 0 ", " 0 "]
open(salida, "wb").write(("\r\n".join(l) + "\r\n").encode("latin1"))
PY
}

# A log as older versions wrote it: every record whole, each time, with its
# boxes; about 10.5 MB of other jobs' runs.
registroAntiguo() { # carpeta
  mkdir -p "$1"
  python3 - "$1/tiradas.jsonl" <<'PY'
import json, sys
cuadros = [{"cuadro": i + 1, "huella": "a" * 32, "primero": "000001", "ultimo": "009999"}
           for i in range(60)]
with open(sys.argv[1], "w") as f:
    n = 0
    while f.tell() < 10_500_000:
        r = {"id": "antigua-%d" % n, "inicio": "2026-02-01T09:00:00.000", "trabajo": "/otros/%d.zul" % n,
             "huella": "0" * 32, "huellaHoja": "1" * 32, "destino": "Cola", "pdf": False,
             "correccion": {"x": 0, "y": 0}, "hojasTirada": 300, "desde": 1, "hasta": 300,
             "inverso": False, "enviadas": 300, "confirmadas": 300, "estado": "completa",
             "resultado": "completa", "programa": "velquira-cli", "pid": 1, "cuadros": cuadros}
        f.write(json.dumps(r, sort_keys=True, separators=(",", ":")) + "\n")
        n += 1
PY
  # On the disk, as a log written over weeks is: a run's first sync must
  # not pay for the script's writing.
  sync "$1/tiradas.jsonl"
}

medir() { # etiqueta trabajo carpeta-del-registro
  cancel -a $COLA 2>/dev/null || true
  export VELQUIRA_TIRADAS="$3"
  local t0 primera=""
  t0=$(date +%s.%N)
  /usr/bin/time -f '%U %S' -o "$tmp/cpu" "$CLI" imprimir "$2" --impresora $COLA --sin-esperar \
    >/dev/null 2>"$tmp/err" &
  local pid=$!
  while kill -0 $pid 2>/dev/null; do
    if [ -z "$primera" ] && [ -n "$(lpstat -o $COLA 2>/dev/null | head -1)" ]; then
      primera=$(date +%s.%N)
    fi
    sleep 0.005
  done
  wait $pid || { cat "$tmp/err" >&2; exit 1; }
  local t1; t1=$(date +%s.%N)
  [ -n "$primera" ] || primera=$t1
  read -r u s <"$tmp/cpu"
  awk -v e="$1" -v a="$t0" -v p="$primera" -v b="$t1" -v u="$u" -v s="$s" -v n="$HOJAS" 'BEGIN {
    printf "%-40s first part %6.3f s   run %6.2f s   CPU %6.2f s (%.1f us a sheet)\n",
           e, p - a, b - a, u + s, (u + s) * 1e6 / n }'
}

for cajas in 4 500; do
  trabajo "$cajas" "$tmp/t$cajas.zul"
  medir "$cajas boxes, $HOJAS sheets, empty log" "$tmp/t$cajas.zul" "$tmp/log-vacio-$cajas"
  registroAntiguo "$tmp/log-grande-$cajas"
  medir "$cajas boxes, $HOJAS sheets, 10.5 MB old log" "$tmp/t$cajas.zul" "$tmp/log-grande-$cajas"
done
