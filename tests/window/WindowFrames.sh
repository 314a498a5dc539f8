#!/usr/bin/env bash
# The game's window under a virtual X display (xvfb-run), at WIDTHxHEIGHT: FRAMES (the program
# pottlebrook_window_frames) opens the program's window, plays SCENARIO and holds the window's
# frame of each of its screenshots to the headless picture of the same moment.
#   WindowFrames.sh FRAMES RESOURCES WORK WIDTHxHEIGHT SCENARIO
# Exits 77 (the test is skipped) where xvfb-run is not installed or no X server can start.
set -euo pipefail
frames=$1 resources=$2 work=$3 size=$4 scenario=$5

if ! command -v xvfb-run >/dev/null 2>&1 || ! command -v Xvfb >/dev/null 2>&1; then
  echo "SKIPPED: xvfb-run or Xvfb is not installed (scripts/install-deps.sh installs xvfb), so the window is not tested"
  exit 77
fi
# Large enough for a maximized window of the sizes the tests use.
server="-screen 0 1920x1200x24"
if ! xvfb-run -a -s "$server" true >/dev/null 2>&1; then
  echo "SKIPPED: no X server can start here (xvfb-run fails), so the window is not tested"
  exit 77
fi

rm -rf "$work"
mkdir -p "$work"
env -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 xvfb-run -a -s "$server" \
  "$frames" "$resources" "$work" "$size" "$scenario"
