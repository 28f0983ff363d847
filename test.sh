#!/usr/bin/env bash
# Builds ZUL Velquira and runs every test (headless). Also starts a CUPS
# server with a virtual PDF printer of the tests' own, for the end-to-end
# printing tests.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
cd "$here"
# No include may run upward between the layers of src/ (scripts/capas.py),
# and the sources keep the house format (scripts/formato.sh).
bash scripts/deps.sh python3 poppler-utils qpdf libsane1 imagemagick
# What the check digits and the barcodes read back from a PDF are checked with.
bash scripts/deps.sh python3-stdnum zbar-tools libzxing-dev
# What verificar reads a scan's printed digits with (Tesseract and its model).
bash scripts/deps.sh libtesseract-dev tesseract-ocr-eng tesseract-ocr
python3 scripts/capas.py
# What test_instalacion checks the installed files and the .deb with.
bash scripts/deps.sh desktop-file-utils appstream shared-mime-info libglib2.0-bin man-db \
  bsdextrautils dpkg-dev lintian
# Beside the build, which keeps the cores busy: the format check, the CUPS
# server with the tests' PDF printer, and the ledger's PostgreSQL server of
# the tests' own (a Unix socket in a scratch folder; the ledger tests run on
# it and on SQLite). Each says what it had to say once the build is done.
aparte="$(mktemp -d)"
bash scripts/formato.sh >"$aparte/formato" 2>&1 &
formato=$!
{ bash scripts/cups.sh && bash scripts/postgres.sh >"$aparte/pg"; } >"$aparte/servicios" 2>&1 &
servicios=$!
# The longest test, test_prensa, mostly waits on its printers: with no
# tests named on the command line it starts as soon as it and the programs
# it runs are built, beside the rest of the build.
temprana=()
[ $# -gt 0 ] || temprana=(test_prensa)
if [ ${#temprana[@]} -gt 0 ]; then
  bash scripts/build.sh --target "${temprana[@]}"
else
  bash scripts/build.sh
fi
formato_ok=0; wait "$formato" || formato_ok=$?
cat "$aparte/formato"
[ "$formato_ok" -eq 0 ] || exit 1
servicios_ok=0; wait "$servicios" || servicios_ok=$?
cat "$aparte/servicios"
[ "$servicios_ok" -eq 0 ] || exit 1
VELQUIRA_PRUEBA_PG="$(cat "$aparte/pg")"
export VELQUIRA_PRUEBA_PG
export VELQUIRA_COLA=VelquiraPrueba
export VELQUIRA_COLA_DIR=/var/spool/velquira-pdf
export QT_QPA_PLATFORM=offscreen
solo() { printf '^(%s)$' "$(IFS='|'; echo "$*")"; }
if [ ${#temprana[@]} -gt 0 ]; then
  (cd build && ctest --output-on-failure -R "$(solo "${temprana[@]}")") >"$aparte/temprana" 2>&1 &
  temprana_pid=$!
  bash scripts/build.sh
  # One test more than cores: the end-to-end printing tests mostly wait on
  # their printers.
  resto_ok=0
  (cd build && ctest --output-on-failure -j"$(($(nproc) + 1))" -E "$(solo "${temprana[@]}")") || resto_ok=$?
  temprana_ok=0; wait "$temprana_pid" || temprana_ok=$?
  echo "--- ${temprana[*]}, run beside the build:"
  cat "$aparte/temprana"
  rm -rf "$aparte"
  [ "$resto_ok" -eq 0 ] && [ "$temprana_ok" -eq 0 ]
else
  rm -rf "$aparte"
  cd build
  ctest --output-on-failure -j"$(($(nproc) + 1))" "$@"
fi
