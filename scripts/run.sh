#!/usr/bin/env bash
# Installs what is missing, builds the game and plays it: in a window where there is a display,
# otherwise as the headless demo, whose screenshots are written to build/demo-screenshots. The demo
# plays a new player's path, so it starts on a fresh data folder (build/demo-data).
#   ./scripts/run.sh [options passed to pottlebrook]
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh
cmake --preset default
cmake --build --preset default -j "$(nproc 2>/dev/null || echo 4)" --target pottlebrook
game=build/default/game/pottlebrook

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$game" "$@"
fi

shots="$PWD/build/demo-screenshots"
data="$PWD/build/demo-data"
mkdir -p "$shots"
rm -rf "$data"
echo "run: no display found; playing the headless demo"
"$game" --headless --demo --screenshots "$shots" --data-dir "$data" "$@"
echo "run: the demo's screenshots are in $shots"
