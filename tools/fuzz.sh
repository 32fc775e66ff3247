#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, ASan + UBSan) in build-fuzz/ and
# runs each for SECONDS (default 60), JOBS side by side (tools/jobs.sh), with
# its dictionary and seeds. The corpus
# grows in build-fuzz/corpus/<target>/; a crash, hang or sanitizer report is
# written to build-fuzz/crashes/<target>/ and makes the script fail.
#   tools/fuzz.sh 300            every target, five minutes each
#   tools/fuzz.sh 30 Script      only the named targets
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_EACH="${1:-60}"
shift || true
bash tools/setup.sh
BUILD=build-fuzz
. tools/jobs.sh

# target:dictionary (seeds are fuzz/seeds/<target>/)
ALL=(CStrinCfg:strings PriceData:price SpriteFrameCache:atlas ParticleSystem:particle Plist:plist
     UserDefault:settings Script:script PromoReply:promo)
TARGETS=()
if (($#)); then
  for want in "$@"; do
    for t in "${ALL[@]}"; do [ "${t%%:*}" = "$want" ] && TARGETS+=("$t"); done
  done
else
  TARGETS=("${ALL[@]}")
fi

CC=clang CXX=clang++ cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSALON_FUZZ=ON \
  -DBUILD_TESTING=OFF -DSALON_BENCH=OFF >/dev/null
cmake --build "$BUILD" -j "$JOBS" --target fuzz

export LP_NUM_THREADS="${LP_NUM_THREADS:-2}" SDL_AUDIODRIVER=dummy
export ASAN_SYMBOLIZER_PATH="${ASAN_SYMBOLIZER_PATH:-/usr/lib/llvm-14/bin/llvm-symbolizer}"
# Leaks are checked (Mesa's own are suppressed, as in the tests); see test.sh for intercept_tls_get_addr.
export ASAN_OPTIONS="intercept_tls_get_addr=0:detect_leaks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"

# Targets run side by side, JOBS at a time (each is one process, one core).
fuzz_one() {
  local name="$1" dict="$2"
  local corpus="$BUILD/corpus/$name" crashes="$BUILD/crashes/$name" log="$BUILD/logs/$name.log"
  mkdir -p "$corpus" "$crashes" "$(dirname "$log")"
  "$BUILD/fuzz/${name}_fuzz" "$corpus" "fuzz/seeds/$name" -dict="fuzz/dict/$dict.dict" \
    -max_total_time="$SECONDS_EACH" -seed="${SALON_FUZZ_SEED:-0}" -timeout=10 -artifact_prefix="$crashes/" -print_final_stats=1 \
    >"$log" 2>&1
}
running=0
for t in "${TARGETS[@]}"; do
  name="${t%%:*}" dict="${t##*:}"
  if ((running >= JOBS)); then
    wait -n || true
    running=$((running - 1))
  fi
  echo "fuzz: $name for ${SECONDS_EACH}s"
  rm -f "$BUILD/logs/$name.status"
  mkdir -p "$BUILD/logs"
  (
    status=0
    fuzz_one "$name" "$dict" || status=$?
    echo "$status" >"$BUILD/logs/$name.status"
  ) &
  running=$((running + 1))
done
wait

failed=()
summary=()
for t in "${TARGETS[@]}"; do
  name="${t%%:*}"
  corpus="$BUILD/corpus/$name" crashes="$BUILD/crashes/$name" log="$BUILD/logs/$name.log"
  if [ "$(cat "$BUILD/logs/$name.status" 2>/dev/null)" = 0 ]; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    summary+=("$(printf '%-18s %10s runs %6s corpus files' "$name" "${runs:-?}" "$(ls "$corpus" | wc -l)")")
  else
    failed+=("$name")
    summary+=("$(printf '%-18s FAILED: see %s and %s' "$name" "$log" "$crashes/")")
    tail -n 40 "$log"
  fi
done

printf '%s\n' "${summary[@]}"
if ((${#failed[@]})); then
  echo "fuzz: ${failed[*]} found a fault" >&2
  exit 1
fi
