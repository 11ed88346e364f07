#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages that building, testing and benchmarking need.
# Safe to run again: only what is missing is installed.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libbenchmark-dev
  libpng-dev libgif-dev
  libspectrum-dev fuse-emulator-utils zmakebas
  libarchive-dev zip p7zip-full gzip bzip2 xz-utils zstd tar
  clang libclang-rt-14-dev
  fonts-dejavu-core
  desktop-file-utils appstream man-db dpkg-dev file
  fuse-emulator-common shared-mime-info xdg-utils
  xvfb openbox xdotool x11-utils pngcheck
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg -s "$p" >/dev/null 2>&1; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

as_root=()
[ "$(id -u)" -ne 0 ] && as_root=(sudo)
echo "Installing: ${missing[*]}"
"${as_root[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
