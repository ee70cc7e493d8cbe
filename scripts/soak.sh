#!/usr/bin/env bash
# One long headless run per hero in each game scene, the autopilot playing.
# Run it with a sanitizer build (FH_BUILD_DIR=build-asan) to catch memory
# faults that short tests miss. FH_SOAK_FRAMES sets the length (default
# 36000 frames: ten minutes of game time at 60 frames a second).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${FH_BUILD_DIR:-build}"
FRAMES="${FH_SOAK_FRAMES:-36000}"
out="$BUILD_DIR/soak"
rm -rf "$out"
mkdir -p "$out"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
runs=()
for scene in boss endless; do
  for hero in 1 2 3 4; do
    name="${scene}_hero${hero}"
    printf '{"scene": "%s", "frames": %s, "settings": {"characterInt": %s}}\n' "$scene" "$FRAMES" "$hero" \
      >"$out/$name.scenario.json"
    runs+=("$name")
  done
done
printf '%s\n' "${runs[@]}" | xargs -P "$(nproc)" -I{} sh -c \
  "'$BUILD_DIR/fourheroes' --headless --bot --bot-then restart --seed 7 --profile '$out/{}.profile' \
     --scenario '$out/{}.scenario.json' --dump '$out/{}.dump.json' >'$out/{}.out' 2>'$out/{}.err' \
   && echo 'soak {}: ok' || { echo 'soak {}: FAILED'; tail -40 '$out/{}.err'; exit 255; }"
