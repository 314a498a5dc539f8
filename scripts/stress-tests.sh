#!/usr/bin/env bash
# Runs the whole test suite again and again on a machine kept busy, to show a test that depends on
# the machine's speed rather than on the code. Not part of CI: it takes a while.
#   ./scripts/stress-tests.sh [RUNS] [PRESET]     (default: 20 runs of the default preset's build)
# Each run starts a CPU hog on every core, then runs every test executable at once, each whole, its
# tests in a shuffled order of a new seed. A failing run's seed and test names are printed and kept in
# build/PRESET/stress/; replay one with `SHUFFLE_SEED=N` and the executable's --gtest_shuffle.
# The build must exist (./scripts/test.sh builds it). Exits non-zero when any run failed.
set -uo pipefail
cd "$(dirname "$0")/.."

runs="${1:-20}"
preset="${2:-default}"
build="build/$preset"
[ -d "$build/tests" ] || { echo "stress-tests: no build in $build; run ./scripts/test.sh first" >&2; exit 2; }
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
mkdir -p "$build/stress"

hogs=()
start_hogs() {
  for _ in $(seq "$(nproc 2>/dev/null || echo 4)"); do
    ( while :; do :; done ) &
    hogs+=($!)
  done
}
stop_hogs() {
  [ ${#hogs[@]} -eq 0 ] || kill "${hogs[@]}" 2>/dev/null
  wait "${hogs[@]}" 2>/dev/null
  hogs=()
}
trap stop_hogs EXIT

failed_runs=0
for run in $(seq "$runs"); do
  seed=$(( (RANDOM << 15 | RANDOM) % 99999 + 1 ))
  start_hogs
  # Every test executable at once, each whole in the shuffled order of this run's seed.
  pids=()
  names=()
  for program in "$build"/tests/*_tests; do
    [ -x "$program" ] || continue
    name="$(basename "$program")"
    (cd "$build/tests" && exec "./$name" --gtest_shuffle --gtest_random_seed="$seed" --gtest_brief=1) \
      >"$build/stress/run$run-$name.log" 2>&1 &
    pids+=($!)
    names+=("$name")
  done
  # And the whole-program scenarios, which CTest runs.
  (exec ctest --test-dir "$build" -R '^PottlebrookProgram[.]' -j 4 --output-on-failure) \
    >"$build/stress/run$run-scenarios.log" 2>&1 &
  pids+=($!)
  names+=("scenarios")
  failed=()
  for i in "${!pids[@]}"; do
    log="$build/stress/run$run-${names[$i]}.log"
    if wait "${pids[$i]}"; then
      rm -f "$log"
    else
      failed+=("${names[$i]}: $(grep -E '^\[  FAILED  \] [A-Za-z]|\*\*\*Failed|\(Failed\)' "$log" | sed 's/^\[  FAILED  \] //' | sort -u | tr '\n' ' ')")
    fi
  done
  stop_hogs
  if [ ${#failed[@]} -eq 0 ]; then
    echo "stress-tests: run $run of $runs (seed $seed): passed"
  else
    failed_runs=$((failed_runs + 1))
    echo "stress-tests: run $run of $runs (seed $seed): FAILED"
    printf '  %s\n' "${failed[@]}"
  fi
done
echo "stress-tests: $failed_runs of $runs runs failed"
[ "$failed_runs" -eq 0 ]
