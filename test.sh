#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test headless.
# SALON_SANITIZE=1 also builds and runs the tests with ASan + UBSan in build-asan/.
# SALON_TSAN=1 also builds and runs them with the thread sanitizer in build-tsan/.
# JOBS (default: the cores it may use) sets every step's parallelism; the time
# of each step is printed at the end.
set -euo pipefail
cd "$(dirname "$0")"
. tools/jobs.sh
# At exit (also on a failure): the web libraries' build, if it still runs, is
# let finish so that its cache is whole; then the time of each step.
trap 'wait 2>/dev/null; step_report' EXIT
step setup bash tools/setup.sh
export LP_NUM_THREADS="${LP_NUM_THREADS:-2}" SDL_AUDIODRIVER=dummy

web=0
if command -v emcmake >/dev/null && command -v chromium >/dev/null && [ -x /usr/bin/python3 ]; then web=1; fi
# The libraries of the web build are built once into a cache kept between runs
# (tools/web/build-deps.sh): a first build runs beside the desktop build, whose
# configure and link steps leave cores idle.
if [ "$web" = 1 ]; then
  mkdir -p build
  (bash tools/web/build-deps.sh >build/web-deps.log 2>&1; echo $? >build/web-deps.status) &
  deps_pid=$!
fi

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
step build cmake --build build -j "$JOBS"
# Every test in a process of its own.
step tests ctest --test-dir build --output-on-failure -j "$JOBS"

# The web build in headless Chromium, when emscripten and Chromium are there
# (tools/setup.sh installs them).
if [ "$web" = 1 ]; then
  step "web libraries (waited for)" wait "$deps_pid"
  if [ "$(cat build/web-deps.status)" != 0 ]; then
    cat build/web-deps.log >&2
    exit 1
  fi
  step "web build" bash tools/web/build.sh
  step "web tests" /usr/bin/python3 tests/web/test_web.py build-web
  step "phone tests" /usr/bin/python3 tests/web/test_phone.py build-web
fi

# The sanitizer builds run their tests in a few long processes and without
# the whole activities played through the executable: tools/test-shards.sh.
if [ "${SALON_SANITIZE:-0}" = "1" ]; then
  cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSALON_SANITIZE=ON -DSALON_BENCH=OFF >/dev/null
  step "asan build" cmake --build build-asan -j "$JOBS"
  # Leak checking is on by default; the JVM test binary sets its own options.
  # intercept_tls_get_addr=0: the sanitizer runtime of g++ 12 sometimes takes
  # glibc 2.36's dynamic TLS blocks for an old layout, depending on where they
  # happen to be allocated, and its leak checker then crashes at exit
  # ("Tracer caught signal 11", after "DTLS ... at 0x18de"). Without the
  # interception only dynamic TLS goes unscanned; static TLS still is.
  ASAN_OPTIONS="intercept_tls_get_addr=0" UBSAN_OPTIONS="print_stacktrace=1" LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0" \
    step "asan tests" bash tools/test-shards.sh build-asan
fi

if [ "${SALON_TSAN:-0}" = "1" ]; then
  cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSALON_TSAN=ON -DSALON_BENCH=OFF >/dev/null
  step "tsan build" cmake --build build-tsan -j "$JOBS"
  # A report ends the process with status 66, so the test fails; the e2e tests'
  # build-tsan/salon inherits the options. tests/tsan.supp lists the libraries
  # we do not build whose own locking the sanitizer cannot see.
  # g++ 12's runtime knows address layouts of at most 28 random mmap bits (this
  # machine's setting) and aborts with "unexpected memory mapping" under more:
  # on such a kernel the tests run without address randomisation.
  no_aslr=()
  if [ "$(cat /proc/sys/vm/mmap_rnd_bits 2>/dev/null || echo 28)" -gt 28 ]; then no_aslr=(setarch "$(uname -m)" -R); fi
  TSAN_OPTIONS="halt_on_error=1:exitcode=66:second_deadlock_stack=1:suppressions=$PWD/tests/tsan.supp" \
    step "tsan tests" "${no_aslr[@]}" bash tools/test-shards.sh build-tsan
fi
