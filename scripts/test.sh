#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test. Exits non-zero on any failure.
#   ./scripts/test.sh            the default (RelWithDebInfo) preset
#   ./scripts/test.sh asan       the AddressSanitizer + UndefinedBehaviorSanitizer preset
# Under CI (or with SHUFFLE=1) every test executable then runs once more whole, its tests in a
# shuffled order, so a test that only passes after another shows. The seed is printed; replay
# with SHUFFLE_SEED=N (or the executable's --gtest_shuffle --gtest_random_seed=N).
set -euo pipefail
cd "$(dirname "$0")/.."

preset="${1:-default}"
./scripts/install-deps.sh

configure_args=()
if [ "${CI:-}" = "true" ]; then
  configure_args+=(-DPOTTLEBROOK_WERROR=ON)
fi

jobs="$(nproc 2>/dev/null || echo 4)"
cmake --preset "$preset" "${configure_args[@]}"
cmake --build --preset "$preset" -j "$jobs"
# No window and no sound card are needed: the tests use SDL's dummy drivers and the headless engine.
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
ctest --preset "$preset" -j "$jobs"

if [ "${CI:-}" = "true" ] || [ "${SHUFFLE:-}" = "1" ]; then
  seed="${SHUFFLE_SEED:-$(( (RANDOM << 15 | RANDOM) % 99999 + 1 ))}"
  echo "test.sh: every test executable once in a shuffled order, seed $seed (replay: SHUFFLE_SEED=$seed)"
  failed=()
  for program in "build/$preset"/tests/*_tests; do
    [ -x "$program" ] || continue
    echo "test.sh: $program --gtest_shuffle --gtest_random_seed=$seed"
    if ! (cd "build/$preset/tests" && "./$(basename "$program")" --gtest_shuffle --gtest_random_seed="$seed" \
          --gtest_brief=1); then
      failed+=("$program")
    fi
  done
  if [ ${#failed[@]} -ne 0 ]; then
    echo "test.sh: failed in the shuffled order of seed $seed: ${failed[*]}" >&2
    exit 1
  fi
fi
