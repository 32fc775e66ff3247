#!/usr/bin/env bash
# Builds the libraries the web build links — SDL2, SDL2_mixer, FreeType,
# tinyxml2 and libwebp's decoder — once for WebAssembly from their Debian source packages, as static
# libraries in a prefix kept between builds:
#   ${SALON_WEB_DEPS:-${XDG_CACHE_HOME:-$HOME/.cache}/salon-web/deps}
# It lives outside the build and source trees so a clean build or a fresh
# worktree does not spend minutes rebuilding them. A library already in the
# prefix is skipped; delete the prefix to rebuild. Prints the prefix last.
set -euo pipefail
PREFIX="${SALON_WEB_DEPS:-${XDG_CACHE_HOME:-$HOME/.cache}/salon-web/deps}"
WORK="$(dirname "$PREFIX")/src"
. "$(dirname "$0")/../jobs.sh"
# The game runs threads, so every library shares its memory model (atomics).
FLAGS="-pthread"
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
# Under emcmake pkg-config must read only the prefix, never the host's .pc files.
export PKG_CONFIG_LIBDIR="$PREFIX/lib/pkgconfig"
mkdir -p "$PREFIX" "$WORK"
# One build at a time per prefix: a second run waits for the first, then finds its libraries built.
exec 9>"$PREFIX/.lock"
flock 9
# Libraries built with other flags are rebuilt.
if [ "$(cat "$PREFIX/.flags" 2>/dev/null)" != "$FLAGS" ]; then
  rm -rf "${PREFIX:?}"/{lib,include,bin,share}
  echo "$FLAGS" >"$PREFIX/.flags"
fi

# source_dir PACKAGE: unpacks the Debian source package once, prints its folder.
source_dir() {
  local pkg="$1" dir
  dir="$(find "$WORK/$pkg" -mindepth 1 -maxdepth 1 -type d 2>/dev/null | head -n1 || true)"
  if [ -z "$dir" ]; then
    mkdir -p "$WORK/$pkg"
    (cd "$WORK/$pkg" && apt-get source -qq "$pkg" >/dev/null 2>&1) ||
      { echo "web deps: 'apt-get source $pkg' failed: run tools/setup.sh (it adds the deb-src entries)" >&2; exit 1; }
    dir="$(find "$WORK/$pkg" -mindepth 1 -maxdepth 1 -type d | head -n1)"
  fi
  echo "$dir"
}

# build NAME MARKER PACKAGE CMAKE-FLAGS...: builds unless MARKER exists in the prefix.
build() {
  local name="$1" marker="$2" pkg="$3"; shift 3
  if [ -e "$PREFIX/$marker" ]; then echo "web deps: $name already built" >&2; return; fi
  echo "web deps: building $name" >&2
  local src; src="$(source_dir "$pkg")"
  rm -rf "$WORK/build-$name"
  emcmake cmake -S "$src" -B "$WORK/build-$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$PREFIX" -DCMAKE_PREFIX_PATH="$PREFIX" -DCMAKE_FIND_ROOT_PATH="$PREFIX" \
    -DBUILD_SHARED_LIBS=OFF -DCMAKE_C_FLAGS="$FLAGS" -DCMAKE_CXX_FLAGS="$FLAGS" "$@" >"$WORK/build-$name.log" 2>&1 || { tail -n 30 "$WORK/build-$name.log" >&2; exit 1; }
  cmake --build "$WORK/build-$name" -j "$JOBS" >>"$WORK/build-$name.log" 2>&1 || { tail -n 30 "$WORK/build-$name.log" >&2; exit 1; }
  cmake --install "$WORK/build-$name" >>"$WORK/build-$name.log" 2>&1
}

build SDL2 lib/libSDL2.a libsdl2 \
  -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_PTHREADS=OFF -DSDL_THREADS=OFF
build SDL2_mixer lib/libSDL2_mixer.a libsdl2-mixer \
  -DSDL2MIXER_MP3_DRMP3=ON -DSDL2MIXER_MP3_MPG123=OFF -DSDL2MIXER_VORBIS=STB \
  -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_CMD=OFF \
  -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_VENDORED=OFF
build FreeType lib/libfreetype.a freetype \
  -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
build tinyxml2 lib/libtinyxml2.a tinyxml2 -Dtinyxml2_BUILD_TESTING=OFF
# The web build's pictures are lossless WebP (half the bytes of the PNGs):
# only the decoder library is linked.
build libwebp lib/libwebp.a libwebp \
  -DWEBP_BUILD_ANIM_UTILS=OFF -DWEBP_BUILD_CWEBP=OFF -DWEBP_BUILD_DWEBP=OFF -DWEBP_BUILD_GIF2WEBP=OFF \
  -DWEBP_BUILD_IMG2WEBP=OFF -DWEBP_BUILD_VWEBP=OFF -DWEBP_BUILD_WEBPINFO=OFF -DWEBP_BUILD_WEBPMUX=OFF \
  -DWEBP_BUILD_EXTRAS=OFF -DWEBP_USE_THREAD=OFF -DWEBP_ENABLE_SIMD=OFF
echo "$PREFIX"
