#!/usr/bin/env bash
# Measuring a scan of the test page: `velquira-cli calibrar --escaneo` on the
# program's own test page rasterised at PPP dots per inch (600 unless given),
# in colour (a red mark on it, so that no reader can take it for gray), saved
# as JPEG, PNG and TIFF. Peak memory of the whole command (its picture-reading
# child included, which time(1) counts) and wall seconds, best of RONDAS runs
# (default 3; memory: the largest). Writes nothing outside a scratch folder.
# VELQUIRA_SIN_CONSTRUIR=1 uses build/ as it is.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${VELQUIRA_SIN_CONSTRUIR:-}" != 1 ]; then
  bash scripts/deps.sh time poppler-utils imagemagick
  bash scripts/build.sh >/dev/null
fi
ppp=${1:-600}
rondas=${RONDAS:-3}
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
export VELQUIRA_AJUSTES="$tmp/ajustes" VELQUIRA_TIRADAS="$tmp/tiradas"
cli="$PWD/build/bin/velquira-cli"
# The test page without a printer: the PDF printer's page is A4 portrait.
"$cli" prueba-ajuste --pdf "$tmp/prueba.pdf" >/dev/null 2>&1 ||
  "$cli" prueba-ajuste --impresora "${VELQUIRA_COLA:-VelquiraPrueba}" --pdf "$tmp/prueba.pdf" >/dev/null
pdftoppm -r "$ppp" -png -singlefile "$tmp/prueba.pdf" "$tmp/pagina"
convert "$tmp/pagina.png" -fill red -draw "rectangle 20,20,400,400" -density "$ppp" \
  -units PixelsPerInch "$tmp/color.png"
convert "$tmp/color.png" -quality 90 "$tmp/color.jpg"
convert "$tmp/color.png" -compress lzw "$tmp/color.tif"
printf "%-6s %10s %10s\n" "clase" "pico MiB" "segundos"
for f in color.jpg color.png color.tif; do
  mejor="" pico=0
  for _ in $(seq "$rondas"); do
    salida=$(/usr/bin/time -f "%M %e" "$cli" calibrar --escaneo "$tmp/$f" \
      --impresora "${VELQUIRA_COLA:-VelquiraPrueba}" 2>&1 >/dev/null | tail -1 || true)
    m=${salida% *} s=${salida#* }
    if [ "$m" -gt "$pico" ]; then pico=$m; fi
    if [ -z "$mejor" ] || awk "BEGIN{exit !($s < $mejor)}"; then mejor=$s; fi
  done
  printf "%-6s %10.1f %10s\n" "${f#color.}" "$(awk "BEGIN{print $pico/1024}")" "$mejor"
done
