#!/usr/bin/env bash
# Builds the game for phone browsers (WebAssembly) into build-web/site/, a
# folder that any static web server can serve:
#   bash scripts/web.sh && python3 -m http.server -d build-web/site 8000
#
# Installs emscripten and the build tools with apt-get, then builds SDL2,
# SDL2_image, SDL2_ttf with FreeType, SDL2_mixer, Box2D, Recast/Detour and
# SQLite from Debian's source packages into build-web-deps/ (once: a second
# run only rebuilds the game).
#   FH_WEB_BUILD_DIR  game build folder (default build-web)
#   FH_WEB_DEPS_DIR   library cache (default build-web-deps)
#   FH_WEB_FALLBACK   source packages to take from the fallback suite
#                     (unstable) even when this release has them, e.g.
#                     "recastnavigation"; by default the fallback is used only
#                     for a package this release's sources lack
set -euo pipefail
# The whole script is read before it runs (editing it during a build is safe).
main() {
cd "$(dirname "$0")/.."
ROOT=$PWD
OUT=$(realpath -m "${FH_WEB_BUILD_DIR:-build-web}")
DEPS=$(realpath -m "${FH_WEB_DEPS_DIR:-build-web-deps}")
PREFIX="$DEPS/prefix"
JOBS=$(nproc)
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

log() { echo "web.sh: $*"; }

# ---- tools
PACKAGES=(emscripten cmake make pkg-config gcc dpkg-dev xz-utils tcl nlohmann-json3-dev fonts-dejavu-core python3-fonttools)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  log "installing ${missing[*]}"
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get update -q
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
# Debian's emscripten runs its JavaScript tools with the system's node,
# whose modules (acorn) live here.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
export EMCC_SKIP_SANITY_CHECK=1

# ---- library sources, from Debian's source packages
# A private apt configuration lists the source packages of the suites this
# machine installs from, so the system's apt setup is left as it is.
APT="$DEPS/apt"
apt_private() { apt-get -o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$1/sources.list.d" \
  -o Dir::State::Lists="$1/lists" -o Dir::Cache="$1/cache" -o APT::Sandbox::User="$(id -un)" "${@:2}"; }
source_entries() {  # deb822 source stanzas of the system's Debian suites, as deb-src
  local f
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] && grep -qi '^Suites:' "$f" && sed 's/^Types: *deb$/Types: deb-src/' "$f" && echo
  done
  if [ -f /etc/apt/sources.list ]; then
    grep -E '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' > "$APT/$1/sources.list.d/list.list" || true
  fi
}
prepare_apt() {  # $1: name, $2: suite override (empty: the system's suites)
  local d="$APT/$1"
  [ -f "$d/updated" ] && return 0
  mkdir -p "$d/sources.list.d" "$d/lists/partial" "$d/cache/archives/partial"
  if [ -z "$2" ]; then
    source_entries "$1" > "$d/sources.list.d/system.sources"
  else
    # The first Debian stanza with its suites replaced.
    source_entries "$1" | awk -v s="$2" 'BEGIN{RS="";ORS="\n\n"} /debian-archive-keyring/ && !done {sub(/Suites:[^\n]*/, "Suites: " s); print; done=1}' \
      > "$d/sources.list.d/system.sources"
    rm -f "$d/sources.list.d/list.list"
  fi
  apt_private "$d" -q update
  touch "$d/updated"
}
unpack_by_hand() {  # $1: folder with an .orig tarball and a .debian tarball
  local d=$1 orig deb p
  orig=$(find "$d" -maxdepth 1 -name '*.orig.tar.*' ! -name '*.asc' | head -1)
  deb=$(find "$d" -maxdepth 1 -name '*.debian.tar.*' | head -1)
  [ -n "$orig" ] || return 1
  mkdir -p "$d/src"
  tar xf "$orig" -C "$d/src" --strip-components=1
  if [ -n "$deb" ]; then
    tar xf "$deb" -C "$d/src"
    if [ -f "$d/src/debian/patches/series" ]; then
      for p in $(grep -v '^#' "$d/src/debian/patches/series"); do
        patch -d "$d/src" -p1 -s -N < "$d/src/debian/patches/$p"
      done
    fi
  fi
}
wants_fallback() { [[ " ${FH_WEB_FALLBACK:-} " == *" $1 "* ]]; }
fetch_source() {  # $1: source package; leaves it unpacked in $DEPS/src/$1
  local dest="$DEPS/src/$1"
  [ -f "$dest/.unpacked" ] && return 0
  rm -rf "$dest" && mkdir -p "$dest"
  if wants_fallback "$1"; then
    log "$1: taking the fallback source (FH_WEB_FALLBACK)"
  else
    prepare_apt system ""
  fi
  if wants_fallback "$1" || ! (cd "$dest" && apt_private "$APT/system" -q source "$1"); then
    # A source package missing from this mirror's pool: take the next
    # Debian release's (for recastnavigation: 1.6.0, the same API), by hand
    # when its description file is missing too.
    wants_fallback "$1" || log "$1: not in this release's sources, trying unstable"
    rm -rf "$dest" && mkdir -p "$dest"
    prepare_apt unstable unstable
    if ! (cd "$dest" && apt_private "$APT/unstable" -q source "$1"); then
      (cd "$dest" && apt_private "$APT/unstable" -q source --download-only "$1") || true
      unpack_by_hand "$dest" || { log "$1: no source package could be fetched"; exit 1; }
    fi
  fi
  touch "$dest/.unpacked"
}
srcdir() { find "$DEPS/src/$1" -mindepth 1 -maxdepth 1 -type d | head -1; }

# ---- libraries
mkdir -p "$PREFIX" "$DEPS/stamp"
CM_COMMON=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$PREFIX" -DCMAKE_PREFIX_PATH="$PREFIX"
  -DCMAKE_FIND_ROOT_PATH="$PREFIX" -DBUILD_SHARED_LIBS=OFF -DCMAKE_POSITION_INDEPENDENT_CODE=OFF)
# Configure checks are slow under emcc (a compile and a link each, run one
# by one). Their results for a given emscripten and source package version
# are kept in web/checks/ and handed to CMake, which then skips them. For a
# version with no file there, the results are written into the library
# cache after the first configure (never into the tree); copy that file to
# web/checks/ and commit it.
CHECKS="$ROOT/web/checks"
EMVER=$(emcc -dumpversion 2>/dev/null || echo unknown)
checks_name() {  # $1: source package
  local v
  v=$(head -1 "$(srcdir "$1")/debian/changelog" | sed 's/.*(\(.*\)).*/\1/')
  echo "$1-$v-emcc$EMVER.cmake"
}
# The check results in a configured build's cache. A package may have none
# (recastnavigation): the file then holds its header alone.
save_checks() {  # $1: build folder, $2: file
  mkdir -p "$(dirname "$2")"
  { echo "# Configure check results (scripts/web.sh), for this package version and emscripten."
    { grep -E '^(HAVE_[A-Za-z0-9_]+|LIBC_[A-Z_]+|STDC_HEADERS|SIZEOF_[A-Z_]+|[A-Z0-9_]*_COMPILES?|COMPILER_SUPPORTS_[A-Z0-9_]+):INTERNAL=' "$1/CMakeCache.txt" || true; } |
      sed -E 's/^([^:]+):INTERNAL=(.*)$/set(\1 "\2" CACHE INTERNAL "")/'
  } > "$2.tmp" && mv "$2.tmp" "$2" || { rm -f "$2.tmp"; return 1; }
}
build_cmake() {  # $1: source package, rest: cmake options
  local pkg=$1; shift
  [ -f "$DEPS/stamp/$pkg" ] && return 0
  fetch_source "$pkg"
  log "building $pkg"
  local b="$DEPS/build/$pkg" name preset saved="" preload=()
  name=$(checks_name "$pkg")
  preset="$CHECKS/$name"
  [ -f "$preset" ] || preset="$DEPS/checks/$name"
  if [ -f "$preset" ]; then preload=(-C "$preset"); else saved="$preset"; fi
  rm -rf "$b"
  emcmake cmake "${preload[@]}" -S "$(srcdir "$pkg")" -B "$b" "${CM_COMMON[@]}" "$@" > "$DEPS/build-$pkg.log" 2>&1 &&
    { [ -z "$saved" ] || { save_checks "$b" "$saved" &&
      log "$pkg: no check results for $name in web/checks/; saved them as $saved (copy it there and commit it)"; }; } &&
    cmake --build "$b" -j"$JOBS" >> "$DEPS/build-$pkg.log" 2>&1 &&
    cmake --install "$b" >> "$DEPS/build-$pkg.log" 2>&1 ||
    { tail -30 "$DEPS/build-$pkg.log"; log "$pkg failed, see $DEPS/build-$pkg.log"; exit 1; }
  touch "$DEPS/stamp/$pkg"
}

build_sqlite3() {
  # The amalgamation is generated with the host's compiler and tclsh, then
  # compiled for the browser: one thread; exclusive locking, so that the
  # store's WAL journal needs no shared memory.
  [ -f "$DEPS/stamp/sqlite3" ] && return 0
  log "building sqlite3"
  local b="$DEPS/build/sqlite3"
  rm -rf "$b" && mkdir -p "$b" "$PREFIX/lib" "$PREFIX/include"
  (cd "$b" && "$(srcdir sqlite3)/configure" --disable-tcl > "$DEPS/build-sqlite3.log" 2>&1 &&
    make -j"$JOBS" sqlite3.c >> "$DEPS/build-sqlite3.log" 2>&1 &&
    emcc -O2 -c sqlite3.c -o sqlite3.o -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION \
      -DSQLITE_DEFAULT_LOCKING_MODE=1 >> "$DEPS/build-sqlite3.log" 2>&1 &&
    emar rcs "$PREFIX/lib/libsqlite3.a" sqlite3.o && cp sqlite3.h "$PREFIX/include/") ||
    { tail -30 "$DEPS/build-sqlite3.log"; log "sqlite3 failed, see $DEPS/build-sqlite3.log"; exit 1; }
  touch "$DEPS/stamp/sqlite3"
}
build_lib() {
  case $1 in
    libsdl2) build_cmake libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF -DSDL_PTHREADS=OFF ;;
    freetype) build_cmake freetype -DFT_DISABLE_ZLIB=TRUE -DFT_DISABLE_BZIP2=TRUE -DFT_DISABLE_PNG=TRUE \
      -DFT_DISABLE_HARFBUZZ=TRUE -DFT_DISABLE_BROTLI=TRUE ;;
    libsdl2-ttf) build_cmake libsdl2-ttf -DSDL2TTF_VENDORED=OFF -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_HARFBUZZ=OFF ;;
    # The game's sounds are all WAV files; SDL_mixer reads those itself.
    libsdl2-mixer) build_cmake libsdl2-mixer -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_CMD=OFF \
      -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF \
      -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_WAVPACK=OFF -DSDL2MIXER_WAVE=ON ;;
    # The atlas is a PNG, read by the bundled stb_image.
    libsdl2-image) build_cmake libsdl2-image -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_BACKEND_STB=ON \
      -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_PNG_SAVE=OFF -DSDL2IMAGE_JPG=OFF \
      -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF \
      -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF \
      -DSDL2IMAGE_XV=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF ;;
    box2d) build_cmake box2d -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF ;;
    recastnavigation) build_cmake recastnavigation -DRECASTNAVIGATION_DEMO=OFF -DRECASTNAVIGATION_TESTS=OFF \
      -DRECASTNAVIGATION_EXAMPLES=OFF ;;
    sqlite3) build_sqlite3 ;;
  esac
}
# Libraries of one group build side by side (their configure checks are
# slow one by one); the second group needs SDL2 and FreeType.
build_group() {
  local pids=() p failed=0
  for p in "$@"; do build_lib "$p" & pids+=($!); done
  for p in "${pids[@]}"; do wait "$p" || failed=1; done
  [ $failed = 0 ] || { log "a library failed to build"; exit 1; }
}
LIBS_A=(libsdl2 freetype box2d recastnavigation sqlite3)
LIBS_B=(libsdl2-ttf libsdl2-mixer libsdl2-image)
for p in "${LIBS_A[@]}" "${LIBS_B[@]}"; do
  [ -f "$DEPS/stamp/$p" ] || fetch_source "$p"
done
build_group "${LIBS_A[@]}"
build_group "${LIBS_B[@]}"

# nlohmann-json is headers only: the Debian package's.
mkdir -p "$PREFIX/include"
ln -sfn /usr/include/nlohmann "$PREFIX/include/nlohmann"

# ---- the game
# Closure minifies the page's JavaScript: the npm package of the version
# this emscripten was made with (the native compiler inside it, no Java).
CLOSURE_DIR="$DEPS/closure"
if [ ! -x "$CLOSURE_DIR/node_modules/.bin/google-closure-compiler" ]; then
  log "installing the closure compiler (npm)"
  mkdir -p "$CLOSURE_DIR"
  npm install --no-audit --no-fund --loglevel=error --prefix "$CLOSURE_DIR" google-closure-compiler@20220104.0.0
fi
export EM_CLOSURE_COMPILER="$CLOSURE_DIR/node_modules/.bin/google-closure-compiler"
# The fonts, cut down to the characters the game draws (web/glyphs.py):
# about 30 KB each instead of 700.
FONTS="$OUT/fonts"
mkdir -p "$FONTS"
/usr/bin/python3 web/glyphs.py > "$FONTS/glyphs.txt.new"
for f in DejaVuSans DejaVuSans-Bold; do
  if [ ! -f "$FONTS/$f.ttf" ] || ! cmp -s "$FONTS/glyphs.txt.new" "$FONTS/glyphs.txt"; then
    /usr/bin/python3 -m fontTools.subset "/usr/share/fonts/truetype/dejavu/$f.ttf" --text-file="$FONTS/glyphs.txt.new" \
      --layout-features='*' --output-file="$FONTS/$f.ttf" 2>/dev/null
  fi
done
mv "$FONTS/glyphs.txt.new" "$FONTS/glyphs.txt"
# The sounds, the music packed to a quarter (web/pack_sounds.py).
/usr/bin/python3 -W ignore web/pack_sounds.py assets/sounds "$OUT/sounds"
if [ ! -f "$OUT/CMakeCache.txt" ]; then
  emcmake cmake -S . -B "$OUT" -DCMAKE_BUILD_TYPE=Release -DFH_BUILD_TESTS=OFF -DFH_WEB_PREFIX="$PREFIX"
fi
cmake --build "$OUT" -j"$JOBS" --target fourheroes
SITE="$OUT/site"
mkdir -p "$SITE"
cp "$OUT/fourheroes.html" "$SITE/index.html"
for f in fourheroes.js fourheroes.wasm fourheroes.data; do cp "$OUT/$f" "$SITE/$f"; done
# The installable page: its manifest and icons, and the service worker that
# keeps the build for offline play, its cache named after the build's files.
mkdir -p "$SITE/icons"
cp web/manifest.webmanifest "$SITE/"
cp web/icons/*.png "$SITE/icons/"
BUILD_KEY=$(cd "$SITE" && cat index.html fourheroes.js fourheroes.wasm fourheroes.data manifest.webmanifest icons/*.png |
  sha256sum | cut -c1-16)
sed "s/@BUILD@/$BUILD_KEY/" web/sw.js > "$SITE/sw.js"
log "built $SITE ($(du -sh "$SITE" | cut -f1)); serve it with: python3 -m http.server -d $SITE 8000"
}
main "$@"; exit
