#!/usr/bin/env bash
# Builds the web build into build-web/: the desktop build's generated assets
# (build/assets), the libraries for WebAssembly (build-deps.sh, once), then
# the page: the build with threads (salon.{js,wasm,worker.js}), the one
# without (salon-nothreads.{js,wasm}), the packs of assets they share
# (packs/, by tools/web/pack.py), index.html, which picks a build and fetches
# the packs, the service worker sw.js and the web app manifest.
set -euo pipefail
cd "$(dirname "$0")/../.."
. tools/jobs.sh
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target assets -j "$JOBS"
DEPS="$(tools/web/build-deps.sh)"
export PKG_CONFIG_LIBDIR="$DEPS/lib/pkgconfig"
emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DSALON_WEB_DEPS="$DEPS" -DSALON_WEB_ASSETS="$PWD/build/assets" >/dev/null
cmake --build build-web -j "$JOBS"
