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
         share/metainfo/org.vyrograph.vyrograph.metainfo.xml share/icons/hicolor/scalable/apps/vyrograph.svg \
         share/man/man1/vyrograph.1 share/man/man1/vyrograph-export.1 \
         share/bash-completion/completions/vyrograph-export; do
  [ -f "$usr/$f" ] || fail "not installed: $f"
done
for size in 16 22 24 32 48 64 128 256; do
  [ -f "$usr/share/icons/hicolor/${size}x${size}/apps/vyrograph.png" ] || fail "no ${size}px icon"
done

desktop-file-validate "$usr/share/applications/vyrograph.desktop"
appstreamcli validate-tree --no-net --pedantic "$dest" >/dev/null \
  || { appstreamcli validate-tree --no-net --pedantic "$dest"; fail "appstreamcli validate-tree"; }

# Every file type a desktop may give our files, by our names or by the common names that
# emulators register for the same globs, offers Vyrograph.
update-desktop-database "$usr/share/applications"
python3 - "$usr/share" /usr/share/mime/packages <<'PY' || fail "a file type of ours does not offer Vyrograph"
import glob, sys, xml.etree.ElementTree as ET
share, system = sys.argv[1], sys.argv[2]
ns = "{http://www.freedesktop.org/standards/shared-mime-info}"
offered = set()
for line in open(f"{share}/applications/mimeinfo.cache"):
    kind, _, apps = line.strip().partition("=")
    if "vyrograph.desktop" in apps.split(";"):
        offered.add(kind)
ours = ["*.sna", "*.z80", "*.szx", "*.sp", "*.snp", "*.slt", "*.tap", "*.tzx", "*.anm"]
missing = []
for package in [f"{share}/mime/packages/vyrograph.xml"] + glob.glob(f"{system}/*.xml"):
    for kind in ET.parse(package).getroot().iter(ns + "mime-type"):
        patterns = {g.get("pattern") for g in kind.iter(ns + "glob")}
        if patterns & set(ours) and kind.get("type") not in offered:
            missing.append(f"{kind.get('type')} ({', '.join(sorted(patterns & set(ours)))})")
for m in missing:
    print("check-install: not offered for", m, file=sys.stderr)
sys.exit(1 if missing else 0)
PY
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
