#!/usr/bin/env bash
# PDF export with barcodes: velquira-cli pdf on a run of N sheets (10,000
# unless given) of A4 with eight boxes, four numbers programmed as one
# interleaved series and, beside each, a QR code of the same number; against
# the same run whose four QR boxes print their number as text. Best of three
# runs (peak memory: the largest); the first sheet of the barcode run is
# rendered at 300 dpi and its four symbols read back. Prints a table; writes
# nothing outside a scratch folder. VELQUIRA_SIN_CONSTRUIR=1 uses build/ as it
# is (no dependency check, no build).
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${VELQUIRA_SIN_CONSTRUIR:-}" != 1 ]; then
  bash scripts/deps.sh time zbar-tools poppler-utils fonts-liberation2
  bash scripts/build.sh >/dev/null
fi

hojas=${1:-10000}
rondas=${RONDAS:-3}
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
export VELQUIRA_AJUSTES="$tmp/ajustes"
export VELQUIRA_TIRADAS="$tmp/tiradas" VELQUIRA_CACHE="$tmp/cache"

# One live box of the job: x y inicio, and the barcode keys (or nothing).
caja() {
  local x=$1 y=$2 inicio=$3 codigo=$4
  cat <<JSON
    {
      "EnUso": true, "Cifras": 6, "Inicio": $inicio, "Fin": $((hojas * 4)), "Salto": 4,
      "TextoIzq": " ", "TextoDer": " ", "LineasGuia": true, "FontName": "Arial",
      "FontSize": 12, "FontBold": false, "FontItalic": false, "FontUnderline": false,
      "FontStrikethru": false, "PosY": $y, "PosX": $x, "Color": 0, "Bloqueado": false,
      "Rotacion": 0, "ColorFondo": 0$codigo
    }
JSON
}

# A4 portrait: numbers in the left column, their QR codes (or texts) beside them.
trabajo() {
  local qr=$1 version=1 codigo=""
  if [ "$qr" = 1 ]; then
    version=2
    codigo=', "Codigo": "qr", "CodigoModulo": 0.5, "CodigoAlto": 15, "CodigoSilencio": 4,
      "CodigoLegible": "no", "CodigoContenido": "https://ejemplo.com/entrada/{numero}"'
  fi
  {
    printf '{ "formato": "ZUL Velquira", "version": %s, "textosZul": "windows-1252",\n' "$version"
    printf '  "hoja": { "HAlto": 16840, "HAncho": 11907, "Zoom": 0.5, "AltoCuadro": 310,\n'
    printf '    "AnchoCuadro": 500, "TamTip": 10 },\n  "cuadros": [\n'
    local j=0
    for y in 567 4536 8505 12474; do
      caja 567 "$y" $((1 + j)) "" ; printf ',\n'
      caja 4536 "$y" $((1 + j)) "$codigo"
      j=$((j + 1))
      [ $j -lt 4 ] && printf ',\n'
    done
    printf '\n  ]\n}\n'
  } >"$tmp/tirada_$qr.zulx"
}

# Best seconds and largest peak MiB of $rondas runs of the command.
medir() {
  local mejor="" pico=0
  for _ in $(seq "$rondas"); do
    /usr/bin/time -f '%e %M' -o "$tmp/t" "$@" >/dev/null 2>"$tmp/err" || { cat "$tmp/err" >&2; exit 1; }
    read -r s m <"$tmp/t"
    mejor=$(awk -v a="$mejor" -v b="$s" 'BEGIN { print (a == "" || b < a) ? b : a }')
    pico=$(( m > pico ? m : pico ))
  done
  awk -v s="$mejor" -v m="$pico" 'BEGIN { printf "%s %.1f", s, m / 1024 }'
}

kib() { echo $(( $(stat -c %s "$1") / 1024 )); }

printf '%-8s %-32s %8s %9s %10s\n' "sheets" "run" "seconds" "peak MiB" "file KiB"
for qr in 0 1; do
  trabajo "$qr"
  # The job's first sheet once before: the first export of its fonts is the
  # printing half's, which keeps Qt's answers for velquira-cli-pdf.
  build/bin/velquira-cli pdf "$tmp/tirada_$qr.zulx" "$tmp/p$qr.pdf" --hasta 1 >/dev/null 2>&1
  read -r s m <<<"$(medir build/bin/velquira-cli pdf "$tmp/tirada_$qr.zulx" "$tmp/p$qr.pdf")"
  if grep -q "motor de Qt" "$tmp/err"; then cat "$tmp/err" >&2; exit 1; fi
  nombre=$([ "$qr" = 1 ] && echo "4 numbers + 4 QR codes" || echo "8 numbers (no barcodes)")
  printf '%-8s %-32s %8s %9s %10s\n' "$hojas" "$nombre" "$s" "$m" "$(kib "$tmp/p$qr.pdf")"
done
# The first sheet's four symbols read back: 1 to 4.
pdftoppm -r 300 -gray -png -f 1 -l 1 "$tmp/p1.pdf" "$tmp/hoja"
leidos=$(zbarimg --quiet --raw "$tmp"/hoja-*1.png | sort | tr '\n' ' ')
esperado="https://ejemplo.com/entrada/000001 https://ejemplo.com/entrada/000002 https://ejemplo.com/entrada/000003 https://ejemplo.com/entrada/000004 "
[ "$leidos" = "$esperado" ] || { echo "read back from sheet 1: $leidos" >&2; exit 1; }
echo "sheet 1 read back: 4 QR codes, 1 to 4"
