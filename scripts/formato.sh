#!/usr/bin/env bash
# Fails when a source file is not formatted as .clang-format says; lists them.
# Pinned to clang-format 14 (Debian 12's): another version formats otherwise.
# To format: git ls-files '*.cpp' '*.h' | xargs clang-format-14 -i
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh clang-format-14
# One file per clang-format, as many at once as there are cores.
mapfile -t mal < <(git ls-files -z 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' \
  'fuzz/*.cpp' | xargs -0 -P "$(nproc)" -I{} \
  sh -c 'clang-format-14 --style=file "$1" | cmp -s - "$1" || echo "$1"' _ {} | sort)
if [ ${#mal[@]} -gt 0 ]; then
  echo "Sin el formato de .clang-format (clang-format-14 -i para darlo):" >&2
  printf '  %s\n' "${mal[@]}" >&2
  exit 1
fi
