#!/usr/bin/env bash
# The browser test: builds the web version (scripts/web.sh) and drives it in
# headless chromium with a phone's touch screen (tests/web/browser.test.js).
# Needs chromium (scripts/setup.sh installs it with FH_WITH_WEB=1) and
# installs its npm client, puppeteer-core, into build-web-deps/node.
#   FH_WEB_MEASURE=1  also measures frames per second at wave 3, and frame
#                     times under 4x CPU throttling at wave 5 and 30 minutes
#                     into the endless run
set -euo pipefail
cd "$(dirname "$0")/../.."
export CHROMIUM="${CHROMIUM:-/usr/bin/chromium}"
if [ ! -x "$CHROMIUM" ]; then
  echo "web test: $CHROMIUM is not installed (FH_WITH_WEB=1 bash scripts/setup.sh installs it)" >&2
  exit 1
fi
bash scripts/web.sh
NODE_DIR=$(realpath -m "${FH_WEB_DEPS_DIR:-build-web-deps}/node")
if [ ! -d "$NODE_DIR/node_modules/puppeteer-core" ]; then
  mkdir -p "$NODE_DIR"
  npm install --no-audit --no-fund --loglevel=error --prefix "$NODE_DIR" puppeteer-core@24
fi
# The web build's stand-in for the floating-point charconv its libc++ lacks.
NODE_PATH=/usr/share/nodejs EMCC_SKIP_SANITY_CHECK=1 em++ -std=c++20 -O1 -include web/compat/charconv.h \
  tests/web/charconv_check.cpp -o "$NODE_DIR/charconv_check.js"
node --no-experimental-fetch "$NODE_DIR/charconv_check.js"
export FH_WEB_SITE=$(realpath -m "${FH_WEB_BUILD_DIR:-build-web}/site")
NODE_PATH="$NODE_DIR/node_modules" node --test tests/web/browser.test.js
