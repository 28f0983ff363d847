#!/usr/bin/env bash
# Peak memory of `velquira-cli pdf` as runs grow (the largest of RONDAS runs,
# default 3, as time(1) gives it; seconds: the best): a plain job (four
# numbers in Arial 12, as bench_pdf.sh lays them) on 10,000, 100,000 and
# 300,000 sheets; the ready invoice books (plantillas/factura-a4-4-por-hoja:
# four tickets a sheet, three parts, legends, book numbers and covers) as it
# is and with 100 and 250 times the sets; four numbers and four Code 128
# symbols with their human-readable line on 1,000 and 10,000 sheets. An
# export keeps no journal of its run, so what grows with the sheets is the
# cross-reference table alone (8 bytes an object, two objects a sheet).
# Writes nothing outside a scratch folder. VELQUIRA_SIN_CONSTRUIR=1 uses
# build/ as it is.
#
# Usage: bash bench/bench_memoria.sh
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${VELQUIRA_SIN_CONSTRUIR:-}" != 1 ]; then
  bash scripts/deps.sh time poppler-utils
  bash scripts/build.sh >/dev/null
fi
rondas=${RONDAS:-3}
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
export VELQUIRA_AJUSTES="$tmp/ajustes" VELQUIRA_TIRADAS="$tmp/tiradas" VELQUIRA_CACHE="$tmp/cache"

# Four boxes of one interleaved series, the fourth turned (bench_pdf.sh's job).
simple() { # hojas salida
  python3 - "$1" "$2" <<'PY'
import sys
hojas, salida = int(sys.argv[1]), sys.argv[2]
sitios = [(567, 567, 0), (5670, 567, 0), (567, 5670, 0), (5670, 5670, 90)]
l = ["<{ZUL54-091-560202}>", " 310 ", " 500 ", " 10 ", " 16840 ", " 11907 ", " 0,5 "]
for j, (x, y, r) in enumerate(sitios):
    l += ["***&&&***", " %d " % j, "False", "False", "Arial", " 12 ", "False", "False", "True",
          " 6 ", " %d " % (hojas * 4), " %d " % (1 + j), " 4 ", "True", " %d " % x,
          " ", " ", " %d " % y, " 0 ", "False", " %d " % r, " 0 "]
open(salida, "wb").write(("\r\n".join(l) + "\r\n").encode("latin1"))
PY
}

# The invoice books with `veces` times the sets of each of the four stacks.
libros() { # veces salida
  python3 - "$1" "$2" <<'PY'
import json, sys
veces, salida = int(sys.argv[1]), sys.argv[2]
d = json.load(open("plantillas/factura-a4-4-por-hoja.zulx"))
for c in d["cuadros"]:
    j = (int(c["Inicio"]) - 1) // 100
    c["Inicio"], c["Fin"] = j * 100 * veces + 1, (j + 1) * 100 * veces
json.dump(d, open(salida, "w"))
PY
}

# Four numbers and beside each its Code 128 symbol with the line under it.
codigos() { # hojas salida
  python3 - "$1" "$2" <<'PY'
import json, sys
hojas, salida = int(sys.argv[1]), sys.argv[2]
cuadros = []
for j, y in enumerate((567, 4536, 8505, 12474)):
    for x, codigo in ((567, False), (4536, True)):
        c = {"EnUso": True, "Cifras": 6, "Inicio": 1 + j, "Fin": hojas * 4, "Salto": 4,
             "TextoIzq": " ", "TextoDer": " ", "LineasGuia": True, "FontName": "Arial",
             "FontSize": 12, "FontBold": False, "FontItalic": False, "FontUnderline": False,
             "FontStrikethru": False, "PosY": y, "PosX": x, "Color": 0, "Bloqueado": False,
             "Rotacion": 0, "ColorFondo": 0}
        if codigo:
            c.update({"Codigo": "code128", "CodigoModulo": 0.3, "CodigoAlto": 10,
                      "CodigoSilencio": 10, "CodigoLegible": "debajo",
                      "CodigoContenido": "V-{numero}"})
        cuadros.append(c)
json.dump({"formato": "ZUL Velquira", "version": 2, "textosZul": "windows-1252",
           "hoja": {"HAlto": 16840, "HAncho": 11907, "Zoom": 0.5, "AltoCuadro": 310,
                    "AnchoCuadro": 500, "TamTip": 10}, "cuadros": cuadros}, open(salida, "w"))
PY
}

# Largest peak MiB and best seconds of $rondas exports of $1.
medir() {
  local mejor="" pico=0
  # The job's first sheet once before: the first export of its fonts is the
  # printing half's, which keeps Qt's answers for velquira-cli-pdf.
  build/bin/velquira-cli pdf "$1" "$tmp/salida.pdf" --hasta 1 >/dev/null 2>&1 || true
  for _ in $(seq "$rondas"); do
    /usr/bin/time -f '%e %M' -o "$tmp/t" build/bin/velquira-cli pdf "$1" "$tmp/salida.pdf" \
      >/dev/null 2>"$tmp/err" || { cat "$tmp/err" >&2; exit 1; }
    if grep -q "motor de Qt" "$tmp/err"; then cat "$tmp/err" >&2; exit 1; fi
    read -r s m <"$tmp/t"
    mejor=$(awk -v a="$mejor" -v b="$s" 'BEGIN { print (a == "" || b < a) ? b : a }')
    pico=$(( m > pico ? m : pico ))
  done
  local hojas
  hojas=$(pdfinfo "$tmp/salida.pdf" 2>/dev/null | awk '/^Pages:/ { print $2 }')
  awk -v s="$mejor" -v m="$pico" -v h="${hojas:-?}" 'BEGIN { printf "%s %s %.1f", h, s, m / 1024 }'
}

printf '%-34s %9s %8s %9s\n' "job" "sheets" "seconds" "peak MiB"
fila() { # nombre archivo
  read -r h s m <<<"$(medir "$2")"
  printf '%-34s %9s %8s %9s\n' "$1" "$h" "$s" "$m"
}
for h in 10000 100000 300000; do
  simple "$h" "$tmp/simple.zul"
  fila "4 numbers" "$tmp/simple.zul"
done
for v in 1 100 250; do
  libros "$v" "$tmp/libros.zulx"
  fila "invoice books, sets x$v" "$tmp/libros.zulx"
done
for h in 1000 10000; do
  codigos "$h" "$tmp/codigos.zulx"
  fila "4 numbers + 4 Code 128 with line" "$tmp/codigos.zulx"
done
