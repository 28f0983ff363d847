#!/usr/bin/env bash
# A print run's start and cost, with the program's own PDF writer drawing the
# parts and with Qt's painter (VELQUIRA_PDF=qt), side by side:
# - velquira-cli imprimir --sin-esperar of HOJAS sheets (default 10,000) with
#   4 and with 500 boxes, to a queue of its own that takes jobs and prints
#   none (disabled), with the run log empty and with a log of older versions
#   of about 10.5 MB in place: the time from the start to the first part at
#   CUPS (its document in CUPS's spool folder, looked for every half
#   millisecond), the whole run, and the CPU per sheet;
# - the same run to a cups-pdf queue of its own (the tests' PDF printer,
#   scripts/cups.sh), HOJAS_CUPS sheets (default HOJAS) with 4 boxes and
#   HOJAS_CUPS_500 (default HOJAS_CUPS) with 500 (0 skips either): the time
#   from the start to the last part coming out as a PDF, and the pages that
#   came out.
# Needs root (lpadmin, CUPS's spool folder). Writes nothing outside a scratch
# folder; the queues, their jobs and their PDFs are removed at the end.
# SIN_CONSTRUIR=1 uses build/ as it is; SIN_CUPS_PDF=1 skips the cups-pdf
# runs, SOLO_CUPS_PDF=1 does only them.
set -euo pipefail
cd "$(dirname "$0")/.."
HOJAS="${1:-10000}"
HOJAS_CUPS="${HOJAS_CUPS:-$HOJAS}"
HOJAS_CUPS_500="${HOJAS_CUPS_500:-$HOJAS_CUPS}"
[ -n "${SIN_CONSTRUIR:-}" ] || bash scripts/build.sh >/dev/null
COLA=VelquiraBancoTirada
COLA_PDF=VelquiraBancoPdf
SALIDA_PDF=/var/spool/velquira-pdf
CLI=build/bin/velquira-cli
tmp="$(mktemp -d)"
limpiar() {
  for c in $COLA $COLA_PDF; do
    cancel -a $c 2>/dev/null || true
    lpadmin -x $c 2>/dev/null || true
  done
  [ -f "$tmp/ids" ] && while read -r id; do rm -f "$SALIDA_PDF"/job_"$id"-*.pdf; done <"$tmp/ids"
  rm -rf "$tmp"
}
trap limpiar EXIT
lpadmin -p $COLA -E -v file:///dev/null -m raw 2>/dev/null || lpadmin -p $COLA -E -v file:///dev/null
cupsdisable $COLA
export VELQUIRA_AJUSTES="$tmp/ajustes"

trabajo() { # cajas hojas salida
  python3 - "$1" "$2" "$3" <<'PY'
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

# Runs the command after "--" and prints: the seconds from its start to the
# first new document in CUPS's spool folder (a part CUPS took whole), to its
# end, and its CPU seconds (user + system).
cronometrar() {
  python3 - "$@" <<'PY'
import os, resource, subprocess, sys, time
spool = "/var/spool/cups"
orden = sys.argv[sys.argv.index("--") + 1:]
antes = set(os.listdir(spool))
t0 = time.monotonic()
p = subprocess.Popen(orden, stdout=subprocess.DEVNULL, stderr=open(sys.argv[1], "w"))
primera = None
while p.poll() is None:
    if primera is None and any(n.startswith("d") and n not in antes for n in os.listdir(spool)):
        primera = time.monotonic() - t0
    time.sleep(0.0005 if primera is None else 0.01)
fin = time.monotonic() - t0
u = resource.getrusage(resource.RUSAGE_CHILDREN)
print("%.3f %.3f %.3f %d" % (primera if primera is not None else fin, fin, u.ru_utime + u.ru_stime,
                             p.returncode))
PY
}

medir() { # etiqueta trabajo carpeta-del-registro escritor
  cancel -a $COLA 2>/dev/null || true
  sleep 2 # CUPS done with the last run's jobs
  local primera fin cpu rc
  read -r primera fin cpu rc < <(VELQUIRA_TIRADAS="$3" VELQUIRA_PDF="$4" \
    cronometrar "$tmp/err" -- "$CLI" imprimir "$2" --impresora $COLA --sin-esperar)
  [ "$rc" = 0 ] || { cat "$tmp/err" >&2; exit 1; }
  awk -v e="$1" -v p="$primera" -v b="$fin" -v c="$cpu" -v n="$HOJAS" 'BEGIN {
    printf "%-46s first part %6.3f s   run %6.2f s   CPU %6.2f s (%.1f us a sheet)\n",
           e, p, b, c, c * 1e6 / n }'
}

escritor() { [ "$1" = qt ] && echo "Qt's painter" || echo "own writer"; }

for cajas in 4 500; do
  [ -n "${SOLO_CUPS_PDF:-}" ] && break
  trabajo "$cajas" "$HOJAS" "$tmp/t$cajas.zul"
  for e in propio qt; do
    medir "$cajas boxes, empty log, $(escritor $e)" "$tmp/t$cajas.zul" "$tmp/log-vacio-$cajas-$e" $e
  done
  for e in propio qt; do
    registroAntiguo "$tmp/log-grande-$cajas-$e"
    medir "$cajas boxes, 10.5 MB old log, $(escritor $e)" "$tmp/t$cajas.zul" \
      "$tmp/log-grande-$cajas-$e" $e
  done
done
[ -n "${SIN_CUPS_PDF:-}" ] && exit 0

# To paper: the tests' PDF printer (cups-pdf, with its unprintable margin).
ppd=/etc/cups/ppd/VelquiraPrueba.ppd
[ -f $ppd ] || { echo "Falta la impresora de prueba (scripts/cups.sh)." >&2; exit 1; }
lpadmin -p $COLA_PDF -E -v cups-pdf:/velquira -P $ppd 2>/dev/null
alPapel() { # cajas hojas escritor
  local zul="$tmp/p$1-$2.zul" t0 t1 ids paginas=0
  trabajo "$1" "$2" "$zul"
  t0=$(date +%s.%N)
  VELQUIRA_TIRADAS="$tmp/log-pdf-$1-$3" VELQUIRA_PDF="$3" \
    "$CLI" imprimir "$zul" --impresora $COLA_PDF --sin-esperar >/dev/null 2>"$tmp/err" ||
    { cat "$tmp/err" >&2; exit 1; }
  while [ -n "$(lpstat -o $COLA_PDF 2>/dev/null | head -1)" ]; do sleep 0.2; done
  t1=$(date +%s.%N)
  ids=$(lpstat -W completed -o $COLA_PDF | sed -n "s/^$COLA_PDF-\([0-9]*\) .*/\1/p")
  for id in $ids; do
    echo "$id" >>"$tmp/ids"
    for f in "$SALIDA_PDF"/job_"$id"-*.pdf; do
      [ -f "$f" ] && paginas=$((paginas + $(pdfinfo "$f" | awk '/^Pages:/ {print $2}')))
      rm -f "$f"
    done
  done
  cancel -a -x $COLA_PDF 2>/dev/null || true
  awk -v c="$1" -v h="$2" -v e="$(escritor "$3")" -v a="$t0" -v b="$t1" -v p="$paginas" 'BEGIN {
    printf "to cups-pdf, %3d boxes, %5d sheets, %-13s last page out %7.1f s   pages out %d\n",
           c, h, e, b - a, p }'
}
[ "$HOJAS_CUPS" = 0 ] || for e in propio qt; do alPapel 4 "$HOJAS_CUPS" $e; done
[ "$HOJAS_CUPS_500" = 0 ] || for e in propio qt; do alPapel 500 "$HOJAS_CUPS_500" $e; done
