# Sourced by test.sh and the tools: one JOBS setting for every parallel step
# (compilers, ctest, the asset generator, fuzzers, the web libraries).
# Default: the cores this process may run on (nproc honours taskset).
JOBS="${JOBS:-$(nproc)}"
export JOBS

# step NAME COMMAND...: runs COMMAND and notes how long it took; the notes are
# printed by step_report (test.sh and .ci/run print them at exit).
STEP_TIMES=()
step() {
  local name="$1" t0=$SECONDS
  shift
  "$@"
  STEP_TIMES+=("$(printf '%5d s  %s' $((SECONDS - t0)) "$name")")
}
step_report() {
  ((${#STEP_TIMES[@]})) || return 0
  printf '%s\n' "time per step (JOBS=$JOBS):" "${STEP_TIMES[@]}" >&2
}
