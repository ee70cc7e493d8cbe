#!/usr/bin/env bash
# Set up, build and run every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cd "${FH_BUILD_DIR:-build}"
ctest --output-on-failure -j"${FH_JOBS:-$(nproc)}"
