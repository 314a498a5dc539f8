#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, AddressSanitizer + UBSan; build/fuzz) and runs them.
#   ./scripts/fuzz.sh                 every target over its seed corpus once (seconds; CI runs this)
#   ./scripts/fuzz.sh TARGET SECONDS  a campaign: TARGET fuzzes for SECONDS, new inputs kept in
#                                     build/fuzz/campaign/TARGET, findings in build/fuzz/findings/
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh

# Warnings stay warnings here: clang warns of things gcc, which the -Werror builds use, does not.
jobs="$(nproc 2>/dev/null || echo 4)"
cmake --preset fuzz
cmake --build --preset fuzz -j "$jobs"

targets=(FuzzJson FuzzStoredDocument FuzzScenario FuzzBitmapFont FuzzSkeleton FuzzEmitter FuzzPattern FuzzRemoteTags FuzzPromptTables FuzzGameSaves)
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}" UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"

if [ $# -ge 1 ]; then
  target="$1"
  seconds="${2:-600}"
  mkdir -p "build/fuzz/campaign/$target" build/fuzz/findings
  exec "build/fuzz/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix=build/fuzz/findings/ "build/fuzz/campaign/$target" "fuzz/corpus/$target"
fi

for target in "${targets[@]}"; do
  echo "fuzz: $target over fuzz/corpus/$target"
  "build/fuzz/fuzz/$target" -runs=0 -timeout=10 "fuzz/corpus/$target"
done
echo "fuzz: every target ran over its corpus"
