#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (ASan and UBSan on) and runs each
# for FH_FUZZ_SECONDS (default 60), seeded from the real assets and scenarios.
# FH_FUZZ_TARGETS picks some of them (default: all). The *_frames targets
# also run what they load for a few frames in a fresh headless engine.
# A crash, a leak or an uncaught exception fails the run; libFuzzer leaves the
# input that did it (crash-*, leak-*) in the current folder.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${FH_FUZZ_BUILD_DIR:-build-fuzz}"
SECONDS_EACH="${FH_FUZZ_SECONDS:-60}"
if [ ! -f "$BUILD_DIR/CMakeCache.txt" ]; then
  cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DFH_FUZZ=ON -DFH_BUILD_TESTS=OFF
fi
TARGETS="${FH_FUZZ_TARGETS:-scene_loader scenario scene_frames scenario_frames journal}"
cmake --build "$BUILD_DIR" -j"${FH_JOBS:-$(nproc)}" --target $(for t in $TARGETS; do echo "fuzz_$t"; done)

corpus="$BUILD_DIR/corpus"
rm -rf "$corpus"
mkdir -p "$corpus/scene" "$corpus/scenario" "$corpus/journal"
find assets/scenes assets/templates -name '*.json' -size -64k | while read -r f; do
  cp "$f" "$corpus/scene/$(echo "$f" | tr '/' '_')"
done
find tests/scenarios -name '*.json' | while read -r f; do cp "$f" "$corpus/scenario/"; done
cp tests/fixtures/journal/*.journal "$corpus/journal/"  # the run journal's reader

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
for target in $TARGETS; do
  dir="$corpus/scene"
  case "$target" in scenario*) dir="$corpus/scenario" ;; journal) dir="$corpus/journal" ;; esac
  echo "fuzzing $target for ${SECONDS_EACH}s"
  "$BUILD_DIR/fuzz_$target" -max_total_time="$SECONDS_EACH" -timeout=10 -rss_limit_mb=4096 \
    -max_len=65536 -print_final_stats=1 "$dir" 2>"$BUILD_DIR/fuzz_$target.log" ||
    { tail -60 "$BUILD_DIR/fuzz_$target.log"; echo "fuzz_$target found a fault"; exit 1; }
  grep -E "stat::number_of_executed_units" "$BUILD_DIR/fuzz_$target.log" || true
done
