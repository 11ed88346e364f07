#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Whole-process timings of vyrograph-export beside netpbm pipelines doing the same jobs,
# through hyperfine, with the ratio (vyrograph-export time / netpbm time) of each job. The
# goals: one screen at most 1.0, the 16 columns at most 0.5, the 300 screens at most 0.05.
#
#   bench/whole_process.sh [path/to/vyrograph-export]     (default build-release/vyrograph-export)
#
# Build a release program first:
#   cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release && cmake --build build-release
# VYR_BENCH_RUNS sets the runs of each single-file job (default 200).
set -euo pipefail
cd "$(dirname "$0")/.."
exe=$(realpath "${1:-build-release/vyrograph-export}")
runs=${VYR_BENCH_RUNS:-200}
for tool in hyperfine ppmtobmp pnmtopng pnmcat python3; do
  command -v "$tool" >/dev/null || { echo "whole_process.sh: $tool is not installed" >&2; exit 2; }
done
[[ -x $exe ]] || { echo "whole_process.sh: $exe is not a program (build it first)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# The inputs: one screen, 300 screens, and 16 columns of 256 x 512 pixels (256 KiB).
python3 - <<'EOF'
import os, random
random.seed(7)
os.mkdir('screens')
for i in range(300):
    with open(f'screens/s{i:03}.scr', 'wb') as f:
        f.write(random.randbytes(6912))
with open('one.scr', 'wb') as f:
    f.write(random.randbytes(6912))
with open('columns.bin', 'wb') as f:
    f.write(random.randbytes(16 * 32 * 512))
EOF
mkdir out netpbm

# The netpbm side: the bytes as a PBM (1 bit a pixel), then the picture format at 24 bits
# a pixel as vyrograph-export writes it.
cat > screen.sh <<'EOF'
{ printf 'P4\n256 192\n'; head -c 6144 one.scr; } | ppmtobmp -bpp=24 > netpbm/one.bmp 2>/dev/null
EOF
cat > columns.sh <<'EOF'
for i in $(seq 0 15); do
  { printf 'P4\n256 512\n'; dd if=columns.bin bs=16384 skip=$i count=1 2>/dev/null; } > netpbm/c$i.pbm
done
pnmcat -lr $(for i in $(seq 0 15); do echo netpbm/c$i.pbm; done) 2>/dev/null | ppmtobmp -bpp=24 > netpbm/columns.bmp 2>/dev/null
EOF
cat > screens-png.sh <<'EOF'
for f in screens/*.scr; do
  n=${f##*/}
  { printf 'P4\n256 192\n'; head -c 6144 "$f"; } | pnmtopng > "netpbm/${n%.scr}.png" 2>/dev/null
done
EOF

results=()
compare() { # name, vyrograph-export command, netpbm command, runs
  local name=$1 ours=$2 theirs=$3 n=$4
  hyperfine --style basic -w 3 -r "$n" -N --export-json "$name-ours.json" "$ours" >/dev/null
  hyperfine --style basic -w 3 -r "$n" -N --export-json "$name-netpbm.json" "$theirs" >/dev/null
  results+=("$name")
}

compare "screen to BMP, one file" "$exe view --mode screen one.scr -o out/one.bmp" "bash screen.sh" "$runs"
compare "16 columns of 256x512 to BMP" \
  "$exe view columns.bin --width 256 --lines 512 --columns 16 -o out/columns.bmp" "bash columns.sh" "$((runs / 4))"
compare "300 screens to PNG in one call" \
  "$exe view --mode screen $(echo screens/*.scr) -o out/screens --format png" "bash screens-png.sh" 5
hyperfine --style basic -w 3 -r "$runs" -N --export-json help.json "$exe --help" >/dev/null

python3 - "${results[@]}" <<'EOF'
import json, sys
# Medians: a shared machine adds rare long runs that would swamp a mean.
def median(path):
    return json.load(open(path))['results'][0]['median'] * 1000
print(f"{'job (median of the runs)':34} {'vyrograph-export':>16} {'netpbm':>12} {'ratio':>7}")
for name in sys.argv[1:]:
    ours, theirs = median(f'{name}-ours.json'), median(f'{name}-netpbm.json')
    print(f"{name:34} {ours:13.2f} ms {theirs:9.2f} ms {ours / theirs:7.3f}")
print(f"{'--help':34} {median('help.json'):13.2f} ms")
EOF
