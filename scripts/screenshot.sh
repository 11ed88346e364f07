#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds Vyrograph and saves a picture of the main window with one snapshot window open,
# run headless, to docs/screenshot.png (or the path given).
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-docs/screenshot.png}"
case "$out" in /*) ;; *) out="$PWD/$out" ;; esac
if [ ! -f build/CMakeCache.txt ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null
fi
cmake --build build --target mainframe_tst_screenshot >/dev/null
mkdir -p "$(dirname "$out")"
QT_QPA_PLATFORM=offscreen VYR_SCREENSHOT="$out" ASAN_OPTIONS=detect_leaks=0 \
  build/tests/mainframe_tst_screenshot >/dev/null
echo "saved $out"
