#!/usr/bin/env bash
# Fuzzes the job-file reader and the clipboard parser with libFuzzer (clang,
# ASan, UBSan). Not part of CI: there, ./test.sh builds the same targets with
# the ordinary compiler and replays their corpora (fuzz/repaso).
# Usage: scripts/fuzz.sh [SECONDS] [extra libFuzzer flags...]
# VELQUIRA_FUZZ_OBJETIVO=fuzz_ajustes fuzzes the settings reader instead,
# VELQUIRA_FUZZ_OBJETIVO=fuzz_registro the run log's reader,
# VELQUIRA_FUZZ_OBJETIVO=fuzz_zulx the .zulx reader and writer,
# VELQUIRA_FUZZ_OBJETIVO=fuzz_gris the scans' gray decoder (JPEG, PNG, TIFF),
# VELQUIRA_FUZZ_OBJETIVO=fuzz_fiscal the fiscal presets and requests,
# VELQUIRA_FUZZ_OBJETIVO=fuzz_libro the number ledger from a tampered database.
# A crash, leak or timeout leaves its input as crash-*, leak-* or timeout-* in
# build-fuzz/hallazgos/; reproduce with build-fuzz/bin/<target> FILE.
set -euo pipefail
cd "$(dirname "$0")/.."
segundos="${1:-60}"
[ $# -gt 0 ] && shift
objetivo="${VELQUIRA_FUZZ_OBJETIVO:-fuzz_lector}"

bash scripts/deps.sh clang-14 libclang-rt-14-dev cmake ninja-build qt6-base-dev qt6-base-dev-tools \
  qt6-svg-dev qt6-pdf-dev libjpeg-dev libpng-dev libtiff-dev libqt6sql6-sqlite libgl-dev libcups2-dev libharfbuzz-dev libdeflate-dev libfontconfig-dev zlib1g-dev pkg-config

if [ ! -f build-fuzz/CMakeCache.txt ]; then
  CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz -G Ninja \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELQUIRA_FUZZ=ON
fi
cmake --build build-fuzz -j2 --target "$objetivo"

# Runs target $1 on a copy of its seeds (fuzz/$2) for $segundos, inputs up
# to $3 bytes; further arguments go to libFuzzer. Scratch files of targets
# that write one at every input stay in memory (/dev/shm). The fuzzer adds
# what it finds to its first corpus folder: the repository's seeds stay as
# they are.
fuzzear() {
  local objetivo=$1 semillas=$2 largo=$3
  shift 3
  local trabajo="build-fuzz/corpus-${objetivo#fuzz_}"
  mkdir -p "$trabajo" build-fuzz/hallazgos
  cp -n fuzz/"$semillas"/* "$trabajo"/ 2>/dev/null || true
  TMPDIR="${TMPDIR:-/dev/shm}" ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}" \
  UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}" \
    build-fuzz/bin/"$objetivo" "$trabajo" -artifact_prefix=build-fuzz/hallazgos/ \
    -max_total_time="$segundos" -max_len="$largo" -rss_limit_mb=2048 -timeout=10 \
    -print_final_stats=1 "$@"
}

case "$objetivo" in
  fuzz_registro) fuzzear fuzz_registro corpus_registro 65536 "$@"; exit ;;
  fuzz_libro) fuzzear fuzz_libro corpus_libro 8192 "$@"; exit ;;
  fuzz_fiscal) fuzzear fuzz_fiscal corpus_fiscal 16384 "$@"; exit ;;
  fuzz_gris) fuzzear fuzz_gris corpus_gris 65536 "$@"; exit ;;
  fuzz_ajustes) fuzzear fuzz_ajustes corpus_ajustes 8192 "$@"; exit ;;
esac

if [ "$objetivo" = fuzz_zulx ]; then
  mkdir -p build-fuzz
  # The format's tokens and keys, so mutations reach the values' checks.
  cat > build-fuzz/zulx.dict <<'DICT'
"{"
"}"
"["
"]"
","
":"
"\""
"\\u"
"\\ud83c"
"null"
"true"
"false"
"\"formato\": \"ZUL Velquira\""
"\"version\": "
"\"textosZul\": \"utf-8\""
"\"hoja\": "
"\"cuadros\": "
"\"extra\": "
"\"EnUso\": "
"\"Inicio\": "
"\"FontSize\": "
"\"Zoom\": "
"\"HAlto\": "
"\"version\": 3,"
"\"talonario\": "
"\"Tipo\": \"talonario\""
"\"Tipo\": \"tapaDesde\""
"\"Boleto\": "
"2147483647"
"-2147483648"
"32768"
"1e-50"
"0.05"
"1638"
"\xef\xbb\xbf"
"<{ZUL54-091-560202}>"
DICT
  fuzzear fuzz_zulx corpus_zulx 8192 -dict=build-fuzz/zulx.dict "$@"
  exit
fi

# The fuzzer adds what it finds to its first corpus folder: work on a copy so
# the seeds in the repository stay as they are.
trabajo=build-fuzz/corpus-run
hallazgos=build-fuzz/hallazgos
mkdir -p "$trabajo" "$hallazgos"
cp -n fuzz/corpus/*.zul fuzz/corpus/*.bin "$trabajo"/ 2>/dev/null || true

# Tokens the format is built from, so mutations reach past the first line.
cat > build-fuzz/lector.dict <<'DICT'
"<{ZUL54-091-560202}>"
"***&&&***"
"\x0d\x0a"
"True"
"False"
" 0 "
" 1 "
"-1 "
" 32767 "
" 32768 "
" 2147483647 "
" 2147483648 "
" 283500 "
" 0,5 "
"1.5"
"E+"
"E-"
"\xef\xbb\xbf"
"ZUL"
"\x09"
"Falso"
"Verdadero"
DICT

ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}" \
UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}" \
  build-fuzz/bin/fuzz_lector "$trabajo" \
  -dict=build-fuzz/lector.dict \
  -artifact_prefix="$hallazgos/" \
  -max_total_time="$segundos" -max_len=200000 -rss_limit_mb=2048 -timeout=10 \
  -print_final_stats=1 "$@"
