#!/usr/bin/env bash
# Installs what is missing, builds, and opens the game in a 432 × 768 window.
# Extra arguments go to the game (see README: --size, --headless, --script ...).
# ./run.sh --web builds the web build instead and serves it on http://127.0.0.1:8080.
set -euo pipefail
cd "$(dirname "$0")"
. tools/jobs.sh
bash tools/setup.sh
if [ "${1:-}" = "--web" ]; then
  bash tools/web/build.sh
  echo "open http://127.0.0.1:8080/ in a browser (Ctrl-C stops the server)"
  exec /usr/bin/python3 tools/web/serve.py build-web 8080
fi
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target salon -j "$JOBS"
exec ./build/salon "$@"
