#!/usr/bin/env bash
# Set up, build and run every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cd "${FH_BUILD_DIR:-build}"
# Tests' scratch folders live in the build folder, so two checkouts (or a
# release and a sanitizer build) running their suites at once never share one.
export TEST_TMPDIR="$PWD/tmp" TMPDIR="$PWD/tmp"
rm -rf "$TEST_TMPDIR" && mkdir -p "$TEST_TMPDIR"
ctest --output-on-failure -j"${FH_JOBS:-$(nproc)}"
