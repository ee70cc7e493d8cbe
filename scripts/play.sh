#!/usr/bin/env bash
# Set up, build and start the game. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
FH_TARGET=fourheroes bash scripts/setup.sh
exec "${FH_BUILD_DIR:-build}/fourheroes" "$@"
