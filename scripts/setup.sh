#!/usr/bin/env bash
# Installs what the build needs (Debian packages), configures and builds.
# Quick when everything is already there: apt-get runs only for missing packages.
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(
  g++ cmake make pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  libbox2d-dev librecast-dev libsqlite3-dev nlohmann-json3-dev
  libgtest-dev libgmock-dev libbenchmark-dev fonts-dejavu-core
  clang libclang-rt-14-dev
)
if [ "${FH_WITH_XVFB:-0}" = 1 ]; then PACKAGES+=(xvfb xauth); fi
# The browser test of the web build (tests/web/run.sh).
if [ "${FH_WITH_WEB:-0}" = 1 ]; then PACKAGES+=(chromium); fi

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get update -q
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

BUILD_DIR="${FH_BUILD_DIR:-build}"
if [ ! -f "$BUILD_DIR/CMakeCache.txt" ]; then
  # FH_CMAKE_ARGS adds options, e.g. "-DCMAKE_CXX_COMPILER=clang++ -DFH_SANITIZE=ON".
  # shellcheck disable=SC2086
  cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo ${FH_CMAKE_ARGS:-}
fi
# FH_TARGET limits the build to one target (the play script builds only the game).
cmake --build "$BUILD_DIR" -j"${FH_JOBS:-$(nproc)}" ${FH_TARGET:+--target "$FH_TARGET"}
