#!/usr/bin/env bash
# PDF export throughput, memory and size. One A4 job per row: B numbers of
# one interleaved series per sheet in Arial 12 (Liberation Sans), for B = 4
# (the fourth turned 90 degrees) on 10,000 sheets, and B = 64 and 500 (a grid
# of ten columns) on 1,000 sheets. Each job is written by velquira-cli pdf
# with the program's own writer, by Qt's painter (VELQUIRA_PDF=qt), by a
# plain python3-reportlab script (bench/tirada_reportlab.py) and by the
# floor (build/bin/piso: the same document from a program written for it
# alone), and the times are given as ratios to the floor's. Each figure is
# the best of RONDAS runs (default 3; peak memory: the largest). The
# program's wall clock holds what the floor does not do (loading Qt and its
# libraries, fontconfig, reading the job, the run log, syncing the file to
# the disk): so each writer also writes the job's first sheet alone, and the
# last column is the CPU of the other sheets (the whole run's less that
# one's) against the floor's. The program also syncs its file to the disk
# before putting it in place: a row gives the floor doing the same, and a
# column the wall clock against it. Writes nothing outside a scratch folder.
# SIN_CONSTRUIR=1 uses build/ as it is.
#
# Usage: bash bench/bench_pdf.sh [CAJAS:HOJAS ...]   (default 4:10000 64:1000 500:1000)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh time python3-reportlab fonts-liberation2 poppler-utils
[ -n "${SIN_CONSTRUIR:-}" ] || bash scripts/build.sh >/dev/null

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
export VELQUIRA_AJUSTES="$tmp/ajustes" VELQUIRA_TIRADAS="$tmp/tiradas" VELQUIRA_CACHE="$tmp/cache"
rondas=${RONDAS:-3}
casos=("$@")
[ ${#casos[@]} -gt 0 ] || casos=(4:10000 64:1000 500:1000)

# The job: box j prints 1 + j, 1 + j + B, ... (six digits and a space on
# either side), laid out as bench/piso.cpp and bench/tirada_reportlab.py lay it.
trabajo() { # cajas hojas salida
  python3 - "$1" "$2" "$3" <<'PY'
import sys
cajas, hojas, salida = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
if cajas == 4:
    sitios = [(567, 567, 0), (5670, 567, 0), (567, 5670, 0), (5670, 5670, 90)]
else:
    filas = (cajas + 9) // 10
    sitios = [(567 + (j % 10) * 1100, 567 + (j // 10) * ((16840 - 1701) // filas), 0)
              for j in range(cajas)]
l = ["<{ZUL54-091-560202}>", " 310 ", " 500 ", " 10 ", " 16840 ", " 11907 ", " 0,5 "]
for j, (x, y, r) in enumerate(sitios):
    l += ["***&&&***", " %d " % j, "False", "False", "Arial", " 12 ", "False", "False", "True",
          " 6 ", " %d " % (hojas * cajas), " %d " % (1 + j), " %d " % cajas, "True", " %d " % x,
          " ", " ", " %d " % y, " 0 ", "False", " %d " % r, " 0 "]
open(salida, "wb").write(("\r\n".join(l) + "\r\n").encode("latin1"))
PY
}

# Best seconds (wall clock, and CPU: user + system) and largest peak MiB of
# $rondas runs of the command, to the millisecond (time(1) gives
# hundredths, too coarse for the floor's runs; it still gives the peak,
# which a child of python3 would start at python3's own). On a machine
# shared with other work the CPU seconds are the steadier figure.
medir() {
  python3 - "$rondas" "$tmp/err" "$@" <<'PY'
import os, resource, subprocess, sys, time
rondas, err = int(sys.argv[1]), sys.argv[2]
orden = ["/usr/bin/time", "-f", "%M", "-o", err + ".m"] + sys.argv[3:]
pared = cpu = None
pico = 0
for _ in range(rondas):
    antes = resource.getrusage(resource.RUSAGE_CHILDREN)
    t = time.monotonic()
    with open(err, "wb") as e:
        r = subprocess.run(orden, stdout=subprocess.DEVNULL, stderr=e)
    t = time.monotonic() - t
    despues = resource.getrusage(resource.RUSAGE_CHILDREN)
    if r.returncode:
        sys.stderr.write(open(err).read())
        sys.exit(1)
    c = despues.ru_utime - antes.ru_utime + despues.ru_stime - antes.ru_stime
    pared = t if pared is None else min(pared, t)
    cpu = c if cpu is None else min(cpu, c)
    pico = max(pico, int(open(err + ".m").read().split()[-1]))
print("%.3f %.3f %.1f" % (pared, cpu, pico / 1024))
PY
}

kib() { echo $(( $(stat -c %s "$1") / 1024 )); }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }
palabras() { pdftotext "$1" - | tr -s ' \n\f' '\n' | sed '/^$/d' | sort; }

printf '%-6s %-7s %-22s %8s %8s %9s %9s %8s %8s %8s %9s %8s %8s\n' boxes sheets writer seconds \
  "CPU s" "peak MiB" "file KiB" "/ floor" "CPU /" "file/Qt" "1 sheet" "rest /" "/ synced"
for caso in "${casos[@]}"; do
  cajas=${caso%%:*} hojas=${caso##*:}
  z="$tmp/tirada.zul"
  trabajo "$cajas" "$hojas" "$z"
  # The job's first sheet once before: the first export of its fonts is the
  # printing half's, which keeps Qt's answers for velquira-cli-pdf.
  build/bin/velquira-cli pdf "$z" "$tmp/p.pdf" --hasta 1 >/dev/null 2>&1
  read -r sp cp mp <<<"$(medir build/bin/velquira-cli pdf "$z" "$tmp/p.pdf")"
  if grep -q "motor de Qt" "$tmp/err"; then cat "$tmp/err" >&2; exit 1; fi
  read -r sf cf mf <<<"$(medir build/bin/piso "$hojas" "$cajas" "$tmp/f.pdf")"
  read -r ss cs ms <<<"$(medir build/bin/piso "$hojas" "$cajas" "$tmp/s.pdf" sync)"
  read -r sq cq mq <<<"$(medir env VELQUIRA_PDF=qt build/bin/velquira-cli pdf "$z" "$tmp/q.pdf")"
  read -r sr cr mr <<<"$(medir /usr/bin/python3 bench/tirada_reportlab.py "$hojas" "$tmp/r.pdf" "$cajas")"
  # The same writers, the first sheet alone: what a run costs before its sheets.
  trabajo "$cajas" 1 "$tmp/una.zul"
  read -r _ up _ <<<"$(medir build/bin/velquira-cli pdf "$tmp/una.zul" "$tmp/u.pdf")"
  read -r _ uf _ <<<"$(medir build/bin/piso 1 "$cajas" "$tmp/u.pdf")"
  read -r _ us _ <<<"$(medir build/bin/piso 1 "$cajas" "$tmp/u.pdf" sync)"
  read -r _ uq _ <<<"$(medir env VELQUIRA_PDF=qt build/bin/velquira-cli pdf "$tmp/una.zul" "$tmp/u.pdf")"
  read -r _ ur _ <<<"$(medir /usr/bin/python3 bench/tirada_reportlab.py 1 "$tmp/u.pdf" "$cajas")"
  restof=$(awk -v a="$cf" -v b="$uf" 'BEGIN { print a - b }')
  # The exports carry the same text, and so does the floor's document.
  cmp -s <(pdftotext "$tmp/p.pdf" -) <(pdftotext "$tmp/q.pdf" -) ||
    { echo "the two exports of $cajas boxes differ in their text" >&2; exit 1; }
  cmp -s <(palabras "$tmp/p.pdf") <(palabras "$tmp/f.pdf") ||
    { echo "the floor's document of $cajas boxes is not the export's" >&2; exit 1; }
  qk=$(kib "$tmp/q.pdf")
  for fila in "own writer:$sp:$cp:$mp:p:$up" "floor (bench/piso):$sf:$cf:$mf:f:$uf" \
              "floor, synced:$ss:$cs:$ms:s:$us" "Qt's painter:$sq:$cq:$mq:q:$uq" \
              "reportlab script:$sr:$cr:$mr:r:$ur"; do
    IFS=: read -r nombre s c m letra u <<<"$fila"
    k=$(kib "$tmp/$letra.pdf")
    resto=$(awk -v a="$c" -v b="$u" 'BEGIN { print a - b }')
    printf '%-6s %-7s %-22s %8s %8s %9s %9s %8s %8s %8s %9s %8s %8s\n' "$cajas" "$hojas" "$nombre" \
      "$s" "$c" "$m" "$k" "$(ratio "$s" "$sf")" "$(ratio "$c" "$cf")" "$(ratio "$k" "$qk")" "$u" \
      "$(ratio "$resto" "$restof")" "$(ratio "$s" "$ss")"
  done
done
