#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The long random-use run by hand: scripts/random-run.sh [ACTIONS] [SEED]
# (defaults 100000 actions, seed 20261218). Uses the sanitized build of ./test.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
actions=${1:-100000}
seed=${2:-20261218}
[ -f build-test/build.ninja ] || { echo "run ./test.sh once first"; exit 1; }
cmake --build build-test --target reliability_tst_randomuse >/dev/null
QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  QTEST_FUNCTION_TIMEOUT=$((24 * 3600 * 1000)) VYR_RANDOM_ACTIONS="$actions" VYR_RANDOM_SEED="$seed" \
  build-test/tests/reliability_tst_randomuse -maxwarnings 0
