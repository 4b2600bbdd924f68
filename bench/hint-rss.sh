#!/usr/bin/env bash
# Peak resident memory of the headless game with the hint's search at work
# on a 64 x 64 board (the level at index 10 of bench/data's list): the board
# rests for IDLE frames (default 20000) while the search runs, the hint is
# pressed, a block is tapped and the search goes on from there. Prints the
# peak beside the game on the 64 x 64 board of board-rss.sh at index 0,
# which offers no hint: the difference is the hint's, and its search keeps
# under 16 MB (bench_hint's peak_search_MB).
#   bench/hint-rss.sh [BUILD_DIR] [IDLE]   (default build/release, 20000)
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-$here/../build/release}"
idle="${2:-20000}"
game="$build/grainfall"
levels="$here/data/hint-levels-64x64.json"

if [[ ! -x "$game" ]]; then
  echo "hint-rss: no game binary at $game (build it first)" >&2
  exit 2
fi
if [[ ! -x /usr/bin/time ]]; then
  echo "hint-rss: /usr/bin/time is missing (apt-get install time)" >&2
  exit 2
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
peak() {
  /usr/bin/time -v "$game" --headless --levels "$2" --script "$1" > /dev/null 2> "$work/time"
  awk -F': ' '/Maximum resident set size/ {printf "%.1f", $2 / 1024}' "$work/time"
}
printf 'frames 1\nload 10\nframes %s\npress hint\nwait 1\ntap-cell 0 63\nframes %s\ndump\n' "$idle" "$idle" > "$work/hint"
printf 'frames 1\nframes %s\ndump\n' "$idle" > "$work/none"
echo "peak_rss_MB=$(peak "$work/hint" "$levels") (64 x 64 at index 10, the hint searching)"
echo "peak_rss_MB=$(peak "$work/none" "$here/data/levels-64x64.json") (64 x 64 at index 0, no hint)"
