#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Whole-process timings of vyrograph-export beside netpbm pipelines doing the same jobs,
# through hyperfine, with the ratio (vyrograph-export time / netpbm time) of each job. The
# goals: one screen at most 1.0, the 16 columns at most 0.5, the 300 screens at most 0.05.
# Then the large files: a view 6 KiB before the end of a 1 GiB file beside the same view of a
# 1 MiB file (at most 1.5, and under 100 MB of peak memory), and find over 256 MiB beside
# grep -c -F of the same text (at most 1.5), and diff of two 256 MiB files (three bytes changed
# every 4 KiB) beside cmp -l | wc -l of the same pair. A member of a zip of 100 snapshots
# beside the plain snapshot (at most 2.0). VYR_BENCH_LARGE=0 leaves the large files out.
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
for tool in hyperfine ppmtobmp pnmtopng pnmcat python3 zip cmp; do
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
# 100 snapshots of 48K, a quarter of each random, for the zip.
os.mkdir('games')
for i in range(100):
    with open(f'games/game{i:03}.sna', 'wb') as f:
        f.write(random.randbytes(27 + 12288) + bytes(36864))
EOF
(cd games && zip -q -X -6 ../games.zip game*.sna)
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
# Output goes through a pipe: grep stops at the first match when it writes to /dev/null.
compare() { # name, vyrograph-export command, the command it is measured against, runs
  local name=$1 ours=$2 theirs=$3 n=$4
  hyperfine --style basic -w 3 -r "$n" -N --output=pipe --export-json "$name-ours.json" "$ours" >/dev/null
  hyperfine --style basic -w 3 -r "$n" -N --output=pipe --export-json "$name-netpbm.json" "$theirs" >/dev/null
  results+=("$name")
}

compare "screen to BMP, one file" "$exe view --mode screen one.scr -o out/one.bmp" "bash screen.sh" "$runs"
compare "16 columns of 256x512 to BMP" \
  "$exe view columns.bin --width 256 --lines 512 --columns 16 -o out/columns.bmp" "bash columns.sh" "$((runs / 4))"
compare "300 screens to PNG in one call" \
  "$exe view --mode screen $(echo screens/*.scr) -o out/screens --format png" "bash screens-png.sh" 5
compare "zip member vs the plain file" \
  "$exe view games.zip --member game050.sna --mode screen --offset 27 -o out/member.bmp" \
  "$exe view games/game050.sna --mode screen --offset 27 -o out/plain.bmp" "$runs"
hyperfine --style basic -w 3 -r "$runs" -N --export-json help.json "$exe --help" >/dev/null

peak=
if [[ ${VYR_BENCH_LARGE:-1} != 0 ]]; then
  # Random bytes, with the searched word in three places of the 256 MiB file.
  python3 - <<'EOF'
import random
random.seed(11)
with open('small.raw', 'wb') as f:
    f.write(random.randbytes(1 << 20))
with open('large.raw', 'wb') as f:
    for i in range(1024):
        f.write(random.randbytes(1 << 20))
with open('find.raw', 'wb') as f:
    for i in range(256):
        piece = bytearray(random.randbytes(1 << 20))
        if i in (3, 130, 255):
            piece[5000:5009] = b'VYROGRAPH'
        f.write(piece)
# Two "snapshots" of 256 MiB a moment apart: three bytes changed every 4 KiB.
with open('before.raw', 'wb') as a, open('after.raw', 'wb') as b:
    for i in range(256):
        piece = bytearray(random.randbytes(1 << 20))
        a.write(piece)
        for at in range(1000, 1 << 20, 4096):
            piece[at:at + 3] = bytes(x ^ 0xFF for x in piece[at:at + 3])
        b.write(piece)
EOF
  near_end() { echo $(( $(stat -c %s "$1") - 6144 )); }
  compare "view near the end, 1 GiB vs 1 MiB" \
    "$exe view large.raw --mode screen --offset $(near_end large.raw) -o out/large.bmp" \
    "$exe view small.raw --mode screen --offset $(near_end small.raw) -o out/small.bmp" "$((runs / 4))"
  compare "find 256 MiB vs grep -c -F" "$exe find find.raw --text VYROGRAPH" \
    "env LC_ALL=C grep -c -F VYROGRAPH find.raw" 20
  compare "diff 256 MiB vs cmp -l | wc -l" "$exe diff before.raw after.raw" \
    "bash -c 'cmp -l before.raw after.raw | wc -l'" 10
  for i in 1 2 3; do
    /usr/bin/time -f %M -a -o peak.txt "$exe" view large.raw --mode screen --offset "$(near_end large.raw)" \
      -o out/large.bmp
  done
  peak=$(sort -n peak.txt | tail -1)
fi

python3 - "${results[@]}" <<'EOF'
import json, sys
# Medians: a shared machine adds rare long runs that would swamp a mean.
def median(path):
    return json.load(open(path))['results'][0]['median'] * 1000
print(f"{'job (median of the runs)':34} {'vyrograph-export':>16} {'against':>12} {'ratio':>7}")
for name in sys.argv[1:]:
    ours, theirs = median(f'{name}-ours.json'), median(f'{name}-netpbm.json')
    print(f"{name:34} {ours:13.2f} ms {theirs:9.2f} ms {ours / theirs:7.3f}")
print(f"{'--help':34} {median('help.json'):13.2f} ms")
EOF
[[ -z $peak ]] || echo "peak memory of the 1 GiB view: $((peak / 1024)) MiB"
