#!/usr/bin/env bash
# The game's window, for real: under a virtual X display (xvfb-run) the program opens its window
# at WIDTHxHEIGHT, plays its start up to the title screen and saves the window's last frame (read
# back from the window's renderer); the headless program plays the same frames and takes its
# screenshot. The window's picture must not be blank and must show what the headless screenshot
# shows, letterboxed the same way for the window's shape, within a tolerance.
#   WindowTitle.sh PROGRAM COMPARE WORK WIDTHxHEIGHT
# Exits 77 (the test is skipped) where xvfb-run is not installed.
set -euo pipefail
program=$1 compare=$2 work=$3 size=$4

if ! command -v xvfb-run >/dev/null 2>&1 || ! command -v Xvfb >/dev/null 2>&1; then
  echo "SKIPPED: xvfb-run or Xvfb is not installed (scripts/install-deps.sh installs xvfb), so the window is not tested"
  exit 77
fi

# 5.5 s at 60 frames a second: the loading screen's 5 s, then the title screen. A counted window
# run steps one frame of the game's clock per frame drawn, so both runs reach the same moment.
frames=330
rm -rf "$work"
mkdir -p "$work"
printf 'wait 5500\nexpect "Play"\nscreenshot headless\n' >"$work/title.txt"

echo "== headless, $size"
SDL_VIDEODRIVER=dummy "$program" --headless --script "$work/title.txt" --size "$size" --screenshots "$work" \
  --data-dir "$work/headless-data"

echo "== window under xvfb-run, $size"
env -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 xvfb-run -a -s "-screen 0 1280x1024x24" \
  "$program" --size "$size" --frames "$frames" --capture "$work/window.png" --data-dir "$work/window-data"

echo "== comparison"
# The visible content area of the landscape game: 480 units across, 320 down.
"$compare" "$work/window.png" "$work/headless.png" 480 320
