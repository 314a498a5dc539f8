#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test. Exits non-zero on any failure.
#   ./scripts/test.sh            the default (RelWithDebInfo) preset
#   ./scripts/test.sh asan       the AddressSanitizer + UndefinedBehaviorSanitizer preset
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
