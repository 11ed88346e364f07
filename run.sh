#!/usr/bin/env bash
# Builds a release Vyrograph and starts it; arguments are passed through (./run.sh DEVELOP).
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DVYR_BUILD_TESTS=OFF -DVYR_BUILD_BENCH=OFF >/dev/null
cmake --build build-release --target vyrograph
exec build-release/vyrograph "$@"
