#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test headless.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh

# The folders include each other without a circle; only windows include Qt Widgets.
scripts/check-structure.sh

sanitize="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS="$sanitize" \
  -DCMAKE_EXE_LINKER_FLAGS="$sanitize" \
  -DCMAKE_SHARED_LINKER_FLAGS="$sanitize" >/dev/null
cmake --build build-test -j "$(nproc)"

# A few seconds of each fuzz target as a smoke test; long runs are by hand (scripts/fuzz.sh 600).
scripts/fuzz.sh "${VYR_FUZZ_SECONDS:-4}"

# The install into a DESTDIR: layout, menu entry, AppStream data, man pages, the installed CLI.
ASAN_OPTIONS=detect_leaks=0 scripts/check-install.sh build-test

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1:halt_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
cd build-test
ctest --output-on-failure -j "$(nproc)"
cd .. && scripts/check-install.sh build-test
