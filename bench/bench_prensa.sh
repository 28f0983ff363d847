#!/usr/bin/env bash
# How far a run keeps ahead of a fast printer: a run of N sheets (default
# 1000) to the tests' slow printer backend set to MS milliseconds a page
# (default 2: 500 pages a second, faster than any press), once following the
# press and once handed over whole (--sin-esperar). Prints the time to the
# first printed sheet, the whole run, and the longest pause of the printer
# between two pages (a printer kept waiting by the program would show it at
# the part boundaries). Needs root and scripts/cups.sh (run by ./test.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
N="${1:-1000}"
MS="${2:-2}"
COLA=VelquiraBanco
DIR=/var/spool/velquira-lenta
CLI=build/bin/velquira-cli
tmp="$(mktemp -d)"
trap 'cancel -a $COLA 2>/dev/null; lpadmin -x $COLA 2>/dev/null; rm -rf "$tmp" $DIR/$COLA.*' EXIT
lpadmin -p $COLA -E -v velquiralenta:/$COLA
python3 - "$N" "$tmp/banco.zul" <<'PY'
import sys
n = int(sys.argv[1])
l = ["<{ZUL54-091-560202}>", " 310 ", " 500 ", " 10 ", " 16840 ", " 11907 ", " 0,5 ",
     "***&&&***", " 0 ", "False", "False", "Arial", " 20 ", "False", "False", "True", " 6 ",
     " %d " % n, " 1 ", " 1 ", "True", " 1134 ", "", "", " 1134 ", " 0 ", "False", " 0 ", " 0 "]
open(sys.argv[2], "wb").write(("\r\n".join(l) + "\r\n").encode("latin1"))
PY
export VELQUIRA_TIRADAS="$tmp/log" VELQUIRA_AJUSTES="$tmp/ajustes"
medir() { # $1: label, rest: extra args
  local etiqueta="$1"; shift
  rm -f $DIR/$COLA.impresas $DIR/$COLA.contador $DIR/$COLA.tiempos
  printf 'MS=%s\nTIEMPOS=1\n' "$MS" > $DIR/$COLA.conf
  local t0; t0=$(date +%s.%N)
  "$CLI" imprimir "$tmp/banco.zul" --impresora $COLA "$@" 2>/dev/null
  local t1; t1=$(date +%s.%N)
  while [ "$(wc -l < $DIR/$COLA.tiempos 2>/dev/null || echo 0)" -lt "$N" ]; do sleep 0.05; done
  python3 - "$etiqueta" "$t0" "$t1" "$DIR/$COLA.tiempos" "$N" <<'PY'
import sys
etiqueta, t0, t1, ruta, n = sys.argv[1], float(sys.argv[2]), float(sys.argv[3]), sys.argv[4], int(sys.argv[5])
t = [float(x) for x in open(ruta)]
pausas = [b - a for a, b in zip(t, t[1:])]
print(f"{etiqueta}: primera hoja a los {1000*(t[0]-t0):.0f} ms; tirada impresa en {t[-1]-t0:.2f} s "
      f"(el programa volvió a los {t1-t0:.2f} s); pausa más larga de la impresora {1000*max(pausas):.0f} ms; "
      f"{n} hojas")
PY
}
medir "siguiendo la impresora"
medir "entregada entera (--sin-esperar)" --sin-esperar
