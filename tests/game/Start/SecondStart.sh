#!/usr/bin/env bash
# Two starts on one data folder, as two clicks on the launcher make them: the first game runs in
# its window (SDL's dummy video driver, so no display is needed); a second start with a launch URL
# hands the URL to it and ends with exit code 0 and one line, while the first keeps running and
# receives the URL ("--verbose" traces every launch URL that arrives, on standard error). A start
# without a URL only says that the game is running. Then the first is killed, and what it leaves
# in the folder does not keep the next start from playing.
#   SecondStart.sh PROGRAM WORK
set -euo pipefail
program=$1 work=$2
url="pottlebrook://maker-apps/data;%7B%7D"
rm -rf "$work"
mkdir -p "$work"
data="$work/data"

SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$program" --verbose --data-dir "$data" \
  >"$work/first.out" 2>"$work/first.err" &
first=$!
trap 'kill -9 "$first" 2>/dev/null || true' EXIT

# Generous bounds that only keep a broken run from hanging: the first game listens once it holds
# the folder, which takes a moment on a busy machine.
for _ in $(seq 600); do
  [[ -S "$data/instance.sock" ]] && break
  kill -0 "$first" 2>/dev/null || { echo "the first game ended early"; cat "$work/first.err"; exit 1; }
  sleep 0.1
done
[[ -S "$data/instance.sock" ]] || { echo "the first game never listened"; exit 1; }

second_out=$(timeout 60 "$program" --data-dir "$data" "$url" 2>"$work/second.err") || {
  echo "the second start failed ($?): $second_out"; cat "$work/second.err"; exit 1; }
expected="pottlebrook: the game is already running on the data folder $data; the launch URL was handed to it"
[[ "$second_out" == "$expected" ]] || { echo "the second start said: $second_out"; exit 1; }

third_out=$(timeout 60 "$program" --data-dir "$data")
[[ "$third_out" == "pottlebrook: the game is already running on the data folder $data" ]] || {
  echo "the start without a URL said: $third_out"; exit 1; }

for _ in $(seq 600); do
  grep -qF "LaunchUrl: opened through $url" "$work/first.err" && break
  sleep 0.1
done
grep -qF "LaunchUrl: opened through $url" "$work/first.err" || {
  echo "the URL never reached the first game:"; cat "$work/first.err"; exit 1; }
kill -0 "$first" 2>/dev/null || { echo "the first game did not keep running"; exit 1; }

# A killed game lets go of the folder: the next start plays on it.
kill -9 "$first"
wait "$first" 2>/dev/null || true
trap - EXIT
printf 'wait 100\n' >"$work/after.txt"
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 120 "$program" --script "$work/after.txt" --data-dir "$data"
echo "the second start handed its URL over; a killed game blocks no start"
