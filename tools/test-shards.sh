#!/usr/bin/env bash
# Runs a sanitizer build's tests (test.sh): the test binary as 2 × JOBS
# processes, JOBS side by side, each a share of the tests one after another
# (gtest sharding),
# since a sanitizer's start-up costs about a second a process, too much to pay
# once per test; then the JVM's tests and the asset inventory through ctest.
# The whole activities played through the executable (ctest label "replay")
# are left out: the same plays run in-process in the scene tests, and the
# shorter runs of the executable (launch, scripts, signals, an exit during a
# save, a window that cannot open, random play) cover its threads.
#   tools/test-shards.sh build-asan
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/jobs.sh
dir="$1"
skip="$(ctest --test-dir "$dir" -N -L replay | sed -n 's/^ *Test *#[0-9]*: \([A-Za-z0-9_]*\)\..*/\1.*/p' | sort -u | paste -sd: -)"
# Twice as many shards as processes at a time: a shard that happens to hold
# the slow tests does not keep the others' cores idle at the end.
shards=$((2 * JOBS))
failed=0
run_shard() {
  local i="$1" status=0
  SALON_PICTURES_DIR="$PWD/$dir/test-pictures" GTEST_TOTAL_SHARDS="$shards" GTEST_SHARD_INDEX="$i" \
    timeout 3600 "$dir/tests/salon_tests" --gtest_filter="-$skip" --gtest_brief=1 >"$dir/shard-$i.log" 2>&1 || status=$?
  echo "$status" >"$dir/shard-$i.status"
}
running=0
for ((i = 0; i < shards; i++)); do
  if ((running >= JOBS)); then
    wait -n || true
    running=$((running - 1))
  fi
  rm -f "$dir/shard-$i.status"
  run_shard "$i" &
  running=$((running + 1))
done
wait
for ((i = 0; i < shards; i++)); do
  if [ "$(cat "$dir/shard-$i.status" 2>/dev/null)" = 0 ]; then
    echo "$dir shard $((i + 1)) of $shards: $(grep -E '^\[==========\] .* ran' "$dir/shard-$i.log" | tail -1)"
  else
    failed=1
    echo "== $dir shard $((i + 1)) of $shards failed ($dir/shard-$i.log):" >&2
    tail -n 80 "$dir/shard-$i.log" >&2
  fi
done
ctest --test-dir "$dir" --output-on-failure -j "$JOBS" -R '^(JniTest\..*|asset_inventory)$' || failed=1
exit "$failed"
