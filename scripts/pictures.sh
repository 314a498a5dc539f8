#!/usr/bin/env bash
# Makes the README's pictures with the program itself: builds it if needed, plays each scenario of
# scripts/pictures/ headless on a fresh data folder, copies the screenshots that
# scripts/pictures/pictures.txt names to docs/, removes every other picture from docs/ and
# rewrites the README's "What it looks like" section to list exactly these pictures with their
# captions. The same tree gives the same pictures: the runs take no outside input, the clock is
# the engine's, the time zone UTC.
#   ./scripts/pictures.sh
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
list="$root/scripts/pictures/pictures.txt"

cmake --preset default >/dev/null
cmake --build --preset default -j "${JOBS:-6}" --target pottlebrook pottlebrook_assets pottlebrook_library_strings
game="$root/build/default/game/pottlebrook"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy TZ=UTC

# Each scenario once, on its own data folder, seeded with its saves when it has any.
scenarios="$(grep -v '^#' "$list" | awk 'NF { print $1 }' | sort -u)"
for scenario in $scenarios; do
  script="$root/scripts/pictures/$scenario.txt"
  [ -f "$script" ] || { echo "pictures: no scenario $script" >&2; exit 1; }
  data="$work/$scenario-data"
  mkdir -p "$data/Documents" "$work/$scenario"
  args=(--headless)
  if [ -d "$root/scripts/pictures/$scenario" ]; then
    cp -R "$root/scripts/pictures/$scenario/." "$data/Documents/"
    # Plain files hold a seeded player's saves, as the simulator builds keep them.
    args+=(--simulator)
  fi
  echo "pictures: playing $scenario"
  "$game" "${args[@]}" --script "$script" --screenshots "$work/$scenario" --data-dir "$data" >"$work/$scenario.log" 2>&1 ||
    { cat "$work/$scenario.log" >&2; echo "pictures: $scenario failed" >&2; exit 1; }
done

# The pictures, and nothing else, under docs/.
mkdir -p docs
rm -f docs/*.png
section="$work/section.md"
{
  echo "## What it looks like"
  echo
  echo "Pictures the program draws headless (480 x 320), made by \`scripts/pictures.sh\` from the scenarios"
  echo "in \`scripts/pictures/\`:"
  echo
} >"$section"
grep -v '^#' "$list" | while IFS='|' read -r what alt caption; do
  [ -n "${what// /}" ] || continue
  read -r scenario shot file <<<"$what"
  alt="$(echo "$alt" | sed 's/^ *//; s/ *$//')"
  caption="$(echo "$caption" | sed 's/^ *//; s/ *$//')"
  [ -f "$work/$scenario/$shot.png" ] || { echo "pictures: $scenario took no screenshot $shot" >&2; exit 1; }
  cp "$work/$scenario/$shot.png" "docs/$file"
  echo "- ![$alt](docs/$file) $caption" >>"$section"
done
echo >>"$section"

# The README's section replaced: from its heading to the next one.
awk -v section="$section" '
  /^## What it looks like$/ { while ((getline line < section) > 0) print line; skipping = 1; next }
  skipping && /^## / { skipping = 0 }
  !skipping { print }
' README.md >"$work/README.md"
cp "$work/README.md" README.md
echo "pictures: $(ls docs/*.png | wc -l) pictures written to docs/, README.md lists them"
