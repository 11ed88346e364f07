#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs a build into a temporary DESTDIR and checks what a desktop would read there:
# the layout, the .desktop and AppStream files, the man pages, and a run of the
# installed vyrograph-export. Usage: scripts/check-install.sh [BUILD-DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build-test}"
dest="$(mktemp -d)"
trap 'rm -rf "$dest"' EXIT

DESTDIR="$dest" cmake --install "$build" --prefix /usr >/dev/null
usr="$dest/usr"
fail() { echo "check-install: $*" >&2; exit 1; }

for f in bin/vyrograph bin/vyrograph-export share/vyrograph/VYRHELP.DAT \
         share/applications/vyrograph.desktop share/mime/packages/vyrograph.xml \
         share/metainfo/vyrograph.metainfo.xml share/icons/hicolor/scalable/apps/vyrograph.svg \
         share/man/man1/vyrograph.1 share/man/man1/vyrograph-export.1 \
         share/bash-completion/completions/vyrograph-export; do
  [ -f "$usr/$f" ] || fail "not installed: $f"
done
for size in 16 22 24 32 48 64 128 256; do
  [ -f "$usr/share/icons/hicolor/${size}x${size}/apps/vyrograph.png" ] || fail "no ${size}px icon"
done

desktop-file-validate "$usr/share/applications/vyrograph.desktop"
appstreamcli validate --no-net --pedantic "$usr/share/metainfo/vyrograph.metainfo.xml" >/dev/null \
  || appstreamcli validate --no-net --pedantic "$usr/share/metainfo/vyrograph.metainfo.xml"
for page in "$usr"/share/man/man1/*.1; do
  warnings="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)"
  [ -z "$warnings" ] || fail "$(basename "$page"): $warnings"
done

bash -c 'source "$1" && complete -p vyrograph-export >/dev/null' _ \
  "$usr/share/bash-completion/completions/vyrograph-export" || fail "the bash completion does not load"

# The installed companion runs with no display and writes a picture.
printf '\x81\x42\x24\x18\x18\x24\x42\x81' >"$dest/eight.raw"
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$usr/bin/vyrograph-export" view "$dest/eight.raw" \
  -o "$dest/eight.bmp" --width 8 --lines 8
[ -s "$dest/eight.bmp" ] || fail "the installed vyrograph-export wrote no picture"
echo "check-install: the install into a DESTDIR is complete and valid"
