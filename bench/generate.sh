#!/usr/bin/env bash
# Time `grainfall-author generate` takes for a board of 16 x 16, 16 x 24 and
# 24 x 24 places on one core, from the command line to the level written
# (the attempts, the proof, the rating, the game's own play of the solution
# and the kept level's full rating by the ladder). Goals: 16 x 16 in at most
# 10 s, the two larger ones in at most 60 s.
#   bench/generate.sh [BUILD_DIR] [SEEDS]   (default build/release, seeds 1 2 3)
# Prints each run's seconds and whether it kept a level; one core through
# taskset where there is one.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-$here/../build/release}"
seeds="${2:-1 2 3}"
author="$build/grainfall-author"
if [[ ! -x "$author" ]]; then
  echo "generate: no grainfall-author at $author (build it first)" >&2
  exit 2
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
pin=()
command -v taskset > /dev/null && pin=(taskset -c 0)

# The knobs of a late level of the pack at that size, placed to fit whole
# once zoomed out (the board's scale keeps 24 places within the view).
# At 24 x 24 the groups grow to four to six cells, so that the board clears
# within the hint's taps: a buffer of five then holds barely one group of a
# colour no form wants yet, and with six colours the solver proves none of
# sixty boards. A level that size has a slot more and a colour fewer.
knobs() {
  case $1 in
    24x24) echo --colors 5 --buffer 6 ;;
    *) echo --colors 6 --buffer 5 ;;
  esac
}
for size in 16x16 16x24 24x24; do
  for seed in $seeds; do
    start=$EPOCHREALTIME
    if "${pin[@]}" "$author" generate "$work/board.json" --seed "$seed" --size "$size" $(knobs "$size") \
        --difficulty 0.8 --board-scale 0.75 --long-groups 0.1 --crossing 0.3 \
        > "$work/out.txt" 2> "$work/err.txt"; then
      kept="kept: $(sed -n '2s/^# //p' "$work/out.txt" | cut -c1-60)"
    else
      kept="none kept: $(tail -1 "$work/err.txt" | cut -c1-80)"
    fi
    end=$EPOCHREALTIME
    printf '%s seed %s: %s s, %s\n' "$size" "$seed" "$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.1f", b - a }')" "$kept"
  done
done
