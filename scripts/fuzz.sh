#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the libFuzzer targets with clang (ASan + UBSan) and runs each for SECONDS (default 600).
#   scripts/fuzz.sh [SECONDS] [TARGET...]      e.g. scripts/fuzz.sh 5          (smoke run of all)
#                                                   scripts/fuzz.sh 600 fuzz_anm
# New inputs that a run finds go to build-fuzz/corpus/<target>/, never into the seed corpus.
# JOBS sets the build's parallel jobs (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
shift || true

flags="-fsanitize=address,undefined,fuzzer-no-link -fno-sanitize-recover=undefined -fno-omit-frame-pointer -g -O1"
cmake -S . -B build-fuzz -G Ninja -DVYR_FUZZ=ON -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
cmake --build build-fuzz -j "${JOBS:-$(nproc)}" >/dev/null

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for src in tests/fuzz/fuzz_*.cpp; do targets+=("$(basename "$src" .cpp)"); done
fi

export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export QT_QPA_PLATFORM=offscreen
for t in "${targets[@]}"; do
  name=${t#fuzz_}
  work=build-fuzz/corpus/$name
  mkdir -p "$work"
  seeds=tests/fuzz/corpus/$name
  [ -d "$seeds" ] || seeds=
  # Seeds made by our own code at fuzzing time, never downloaded.
  if [ -x build-fuzz/tests/fuzz/seeds_$name ]; then
    rm -rf build-fuzz/seeds/$name
    build-fuzz/tests/fuzz/seeds_$name build-fuzz/seeds/$name >/dev/null
    seeds="$seeds build-fuzz/seeds/$name"
  fi
  # Limits per target: an input that needs more memory (RSS, or one allocation) or time than
  # this is a finding. A memory image is bounded by its walks before libspectrum reads it, so
  # 2 GiB under the sanitizers and 20 s for one input (decode, save, read back) are far over
  # what any input needs.
  limits=(-rss_limit_mb=4096)
  case "$t" in
    fuzz_memoryimage) limits=(-rss_limit_mb=2048 -malloc_limit_mb=1024 -timeout=20) ;;
  esac
  echo "== $t for ${seconds}s (${limits[*]})"
  log=build-fuzz/$t.log
  status=0
  build-fuzz/tests/fuzz/"$t" -max_total_time="$seconds" "${limits[@]}" -print_final_stats=1 -artifact_prefix=build-fuzz/ \
    "$work" $seeds >"$log" 2>&1 || status=$?
  grep -E '^stat::(number_of_executed_units|peak_rss_mb)' "$log" || true
  if [ "$status" -ne 0 ]; then tail -40 "$log"; echo "$t FAILED"; exit 1; fi
done
echo "fuzz: ${#targets[@]} passed, 0 failed"
