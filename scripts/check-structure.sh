#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The include rules between the folders: the folders (each ui/ subfolder counts as a folder of
# its own) include each other without a circle, and only windows include Qt Widgets. Windows
# are the files in mainframe/ and in the ui/ subfolders, as the top-level CMakeLists.txt splits them.
set -euo pipefail
cd "$(dirname "$0")/.."

folders=(renderer app snapshot editing animation prefs help search archive mainframe cli)
mapfile -t sources < <(find "${folders[@]}" -name '*.cpp' -o -name '*.h' | sort)

# Every Qt Widgets header name, from the installed Qt when it can be found.
widgets_dir=$( (qtpaths6 --query QT_INSTALL_HEADERS || qmake6 -query QT_INSTALL_HEADERS) 2>/dev/null || true)
widgets_headers=()
if [[ -n "$widgets_dir" && -d "$widgets_dir/QtWidgets" ]]; then
  mapfile -t widgets_headers < <(find "$widgets_dir/QtWidgets" -maxdepth 1 -name 'Q*' ! -name '*.h' -printf '%f\n')
fi
widgets_pattern="QtWidgets"
for h in "${widgets_headers[@]}"; do widgets_pattern+="|$h"; done

failed=0
edges=$(mktemp)
trap 'rm -f "$edges"' EXIT
for src in "${sources[@]}"; do
  from=$(dirname "$src")
  echo "$from $from" >>"$edges"
  while read -r inc; do
    [[ "$inc" == */* ]] || continue
    to=$(dirname "$inc")
    [[ -d "$to" && "$to" != "$from" ]] && echo "$from $to" >>"$edges"
  done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$src")
  case "$src" in
    mainframe/* | */ui/*) ;;
    *)
      if grep -En "^[[:space:]]*#[[:space:]]*include[[:space:]]*<(QtWidgets/)?($widgets_pattern)>" "$src"; then
        echo "check-structure: $src is not a window but includes Qt Widgets (windows live in ui/ or mainframe/)" >&2
        failed=1
      fi
      ;;
  esac
done

# tsort names the folders of a circle on stderr.
if ! loops=$(sort -u "$edges" | tsort 2>&1 >/dev/null) || [[ -n "$loops" ]]; then
  echo "check-structure: the folders include each other in a circle:" >&2
  echo "$loops" >&2
  failed=1
fi
# Files include each other without a circle either, a .cpp and its own header counting as one.
file_edges=$(mktemp)
trap 'rm -f "$edges" "$file_edges"' EXIT
for src in "${sources[@]}"; do
  from="${src%.*}"
  echo "$from $from" >>"$file_edges"
  while read -r inc; do
    to="${inc%.*}"
    [[ -f "$inc" && "$to" != "$from" ]] && echo "$from $to" >>"$file_edges"
  done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$src")
done
if ! loops=$(sort -u "$file_edges" | tsort 2>&1 >/dev/null) || [[ -n "$loops" ]]; then
  echo "check-structure: these files include each other in a circle:" >&2
  echo "$loops" >&2
  failed=1
fi

# A product file past 800 lines holds more than one thing.
for src in "${sources[@]}"; do
  lines=$(wc -l <"$src")
  if ((lines > 800)); then
    echo "check-structure: $src has $lines lines (at most 800)" >&2
    failed=1
  fi
done

# No window reaches the frame or the current tool through a global.
if grep -En '\b(MainFrame|CurrentTool)\b' "${sources[@]}"; then
  echo "check-structure: a global frame or tool accessor is used (pass the frame or the tool manager in)" >&2
  failed=1
fi
exit $failed
