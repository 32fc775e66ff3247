#!/usr/bin/env bash
# Installs what is missing, builds, and opens the game in a 432 × 768 window.
# Extra arguments go to the game (see README: --size, --headless, --script ...).
set -euo pipefail
cd "$(dirname "$0")"
bash tools/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target salon
exec ./build/salon "$@"
