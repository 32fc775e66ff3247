#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test headless.
# SALON_SANITIZE=1 also builds and runs the tests with ASan + UBSan in build-asan/.
set -euo pipefail
cd "$(dirname "$0")"
bash tools/setup.sh
JOBS="$(nproc)"
export LP_NUM_THREADS="${LP_NUM_THREADS:-2}" SDL_AUDIODRIVER=dummy

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$JOBS"
ctest --test-dir build --output-on-failure -j "$JOBS"

# The web build in headless Chromium, when emscripten and Chromium are there
# (tools/setup.sh installs them). The first run also builds the libraries for
# WebAssembly into a cache kept between runs (tools/web/build-deps.sh).
if command -v emcmake >/dev/null && command -v chromium >/dev/null && [ -x /usr/bin/python3 ]; then
  JOBS="$JOBS" bash tools/web/build.sh
  /usr/bin/python3 tests/web/test_web.py build-web
fi

if [ "${SALON_SANITIZE:-0}" = "1" ]; then
  cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSALON_SANITIZE=ON -DSALON_BENCH=OFF >/dev/null
  cmake --build build-asan -j "$JOBS"
  # Leak checking is on by default; the JVM test binary sets its own options.
  # intercept_tls_get_addr=0: the sanitizer runtime of g++ 12 sometimes takes
  # glibc 2.36's dynamic TLS blocks for an old layout, depending on where they
  # happen to be allocated, and its leak checker then crashes at exit
  # ("Tracer caught signal 11", after "DTLS ... at 0x18de"). Without the
  # interception only dynamic TLS goes unscanned; static TLS still is.
  ASAN_OPTIONS="intercept_tls_get_addr=0" UBSAN_OPTIONS="print_stacktrace=1" LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0" \
    ctest --test-dir build-asan --output-on-failure -j "$JOBS"
fi
