#!/usr/bin/env bash
# Builds the sound generator and writes assets/sounds/*.wav (or, with
# --check, compares the files there with what it generates).
set -euo pipefail
cd "$(dirname "$0")/../.."
out="${TMPDIR:-/tmp}/fh_make_sounds"
g++ -std=c++20 -O2 -I. tools/sound/make_sounds.cpp -o "$out"
mkdir -p assets/sounds
"$out" "$@"
