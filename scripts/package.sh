#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds a release Vyrograph and packs it as a Debian package in build-deb/:
# vyrograph_<version>_<arch>.deb, whose Depends dpkg-shlibdeps works out.
# Install it with: sudo apt install ./build-deb/vyrograph_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
build=build-deb
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DVYR_BUILD_TESTS=OFF -DVYR_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j "${VYR_JOBS:-$(nproc)}"
rm -f "$build"/vyrograph_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb="$(ls "$build"/vyrograph_*.deb)"
dpkg-deb --field "$deb"
echo "built $deb"
