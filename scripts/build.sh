#!/usr/bin/env bash
# Configures build/ and builds every target. Shared by run.sh and test.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh build-essential cmake ninja-build qt6-base-dev qt6-base-dev-tools \
  qt6-svg-dev libqt6svg6 qt6-pdf-dev libqt6pdf6 libgl-dev libcups2-dev libharfbuzz-dev libdeflate-dev zlib1g-dev pkg-config \
  libfontconfig-dev libsane-dev qt6-image-formats-plugins libjpeg-dev libpng-dev libtiff-dev \
  libzxing-dev libtesseract-dev tesseract-ocr-eng \
  fonts-liberation2 fonts-wine fontconfig qt6-translations-l10n librsvg2-bin libzint-dev \
  libqt6sql6-sqlite libqt6sql6-psql lld
if [ ! -f build/CMakeCache.txt ]; then
  # Line tables, not full debug information: a backtrace still names the
  # file and line, and the build takes a third less.
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG"
fi
cmake --build build -j"$(nproc)" "$@"
