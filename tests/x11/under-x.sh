#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs one test program in a real X server of its own (Xvfb) with a window manager, for what
# the offscreen platform cannot show: real focus, real key presses and shortcut clashes.
# Usage: under-x.sh TEST-PROGRAM [ARGS...]
set -u
for tool in Xvfb openbox xdotool; do
  command -v "$tool" >/dev/null || { echo "under-x: $tool is missing (scripts/install-deps.sh installs it)" >&2; exit 1; }
done
exec 3< <(exec Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp 2>/dev/null)
xvfb=$!
read -r -t 20 display <&3 || { echo "under-x: Xvfb did not start" >&2; kill "$xvfb" 2>/dev/null; exit 1; }
export DISPLAY=":$display" QT_QPA_PLATFORM=xcb
openbox >/dev/null 2>&1 &
wm=$!
cleanup() { kill "$wm" 2>/dev/null; kill "$xvfb" 2>/dev/null; wait 2>/dev/null; }
trap cleanup EXIT
# The window manager owns the screen once it has set its own property on the root window.
for _ in $(seq 50); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done
"$@"
