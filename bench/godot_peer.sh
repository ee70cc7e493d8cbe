#!/usr/bin/env bash
# The chase workload in our engine and in a Godot 3 project of the same
# workload, on the same cores, round after round (a Godot run at one N, then
# ours at that N), so that a busy machine slows both alike. Prints each run,
# then for each N the medians over the rounds of each side's median ms per
# tick and their ratio.
#
#   bash bench/godot_peer.sh PEER_DIR [ROUNDS]
#
# PEER_DIR: the Godot project (the folder with project.godot), or a folder
# holding it as bench/. It reads BENCH_N, BENCH_WARMUP, BENCH_TICKS and
# BENCH_REPATH and prints a line with frame_median_ms=.
# FH_BUILD_DIR (default build) holds bench_chase; FH_BENCH_CORES (default
# 0,1: the target machine's two cores) the cores both run on; FH_CHASE_NS
# the crowd sizes (default "100 500 2000 3000"); GODOT the Godot binary
# (default godot3-server, Debian's headless Godot 3).
set -euo pipefail
if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  echo "usage: $0 PEER_DIR [ROUNDS]" >&2
  exit 2
fi
peer="$1"
rounds="${2:-3}"
[ -f "$peer/project.godot" ] || peer="$peer/bench"
if [ ! -f "$peer/project.godot" ]; then
  echo "$0: no project.godot in $1 or $1/bench" >&2
  exit 2
fi
cd "$(dirname "$0")/.."
chase="${FH_BUILD_DIR:-build}/bench_chase"
godot="${GODOT:-godot3-server}"
cores="${FH_BENCH_CORES:-0,1}"
ns="${FH_CHASE_NS:-100 500 2000 3000}"
[ -x "$chase" ] || { echo "$0: build $chase first (cmake --build build --target bench_chase)" >&2; exit 2; }
command -v "$godot" >/dev/null || { echo "$0: no $godot (apt-get install godot3-server)" >&2; exit 2; }

# Godot's user folder and logs go to a folder of their own, removed at the end.
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
export XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" XDG_CACHE_HOME="$home/cache"

echo "date=$(date -u +%FT%TZ) cores=$cores nproc=$(nproc) load=$(cut -d' ' -f1-3 /proc/loadavg | tr ' ' ,)"
echo "cpu=$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ //')"
echo "godot=$("$godot" --version 2>/dev/null | tail -1)"
results="$home/results"
for r in $(seq 1 "$rounds"); do
  for n in $ns; do
    g="$(BENCH_N="$n" BENCH_WARMUP=60 BENCH_TICKS=600 BENCH_REPATH=1 \
      taskset -c "$cores" "$godot" --path "$peer" --fixed-fps 50 2>&1 | grep -o 'frame_median_ms=[0-9.]*' | cut -d= -f2)"
    o="$(taskset -c "$cores" "$chase" replan "$n" | grep -o ' median_ms=[0-9.]*' | cut -d= -f2)"
    [ -n "$g" ] && [ -n "$o" ] || { echo "$0: a run at N=$n printed no figure" >&2; exit 1; }
    echo "round=$r N=$n godot_median_ms=$g ours_median_ms=$o"
    echo "$n $g $o" >>"$results"
  done
done
echo "N godot_ms ours_ms godot_over_ours (medians of $rounds rounds)"
for n in $ns; do
  med() { awk -v n="$n" -v c="$1" '$1 == n { print $c }' "$results" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
  g="$(med 2)"
  o="$(med 3)"
  echo "$n $g $o $(awk -v g="$g" -v o="$o" 'BEGIN { printf "%.1f", g / o }')"
done
