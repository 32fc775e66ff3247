#!/usr/bin/env bash
# Installs the Debian packages the game, its tools and its tests need.
# Idempotent: apt-get runs only when a package is missing.
set -euo pipefail

PACKAGES=(
  # build
  build-essential cmake pkg-config ninja-build
  libsdl2-dev libsdl2-mixer-dev
  libegl-dev libgles-dev libegl1-mesa-dev libgles2-mesa-dev libgl1-mesa-dri
  libfreetype-dev libpng-dev libjpeg-dev libstb-dev
  libcurl4-openssl-dev ca-certificates libtinyxml2-dev rapidjson-dev libwebp-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev libssl-dev zlib1g-dev
  openjdk-17-jdk-headless xvfb x11-utils openssl
  # the window's tests: a window manager for full screen, and a player's keys and drags
  openbox xdotool
  # asset generation: drawing, sound, fonts
  python3 python3-cairo libcairo2-dev librsvg2-dev
  sox lame libmp3lame-dev
  fonts-dejavu-core fonts-droid-fallback fonts-liberation2
  python3-numpy python3-pil glslang-tools
  # the Debian package (tools/package/): file for cpack's library dependencies, and its checks
  file lintian desktop-file-utils appstream
  # fuzzing (tools/fuzz.sh): clang with libFuzzer, and llvm-symbolizer for readable reports
  clang libclang-rt-14-dev llvm-14
  # the web build and its browser tests
  emscripten chromium python3-websockets
  # the web build's smaller files: lossless WebP pictures, Ogg Vorbis sounds, fonts cut to the game's texts
  webp vorbis-tools python3-fonttools
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The web build compiles SDL2, SDL2_mixer, FreeType and tinyxml2 from their
# Debian sources (tools/web/build-deps.sh): add source entries for the binary
# ones (same addresses, suites and keyring) when there are none.
if ! grep -rqsE '^(Types:.*deb-src|deb-src )' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  added=0
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed -E 's/^Types:[[:space:]]*deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources |
      $SUDO tee /etc/apt/sources.list.d/salon-deb-src.sources >/dev/null
    added=1
  elif [ -f /etc/apt/sources.list ] && grep -q '^deb ' /etc/apt/sources.list; then
    grep '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' |
      $SUDO tee /etc/apt/sources.list.d/salon-deb-src.list >/dev/null
    added=1
  fi
  if [ "$added" = 1 ]; then
    echo "setup: added Debian source entries"
    $SUDO apt-get update -qq
  fi
fi
