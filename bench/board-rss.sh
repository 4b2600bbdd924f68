#!/usr/bin/env bash
# Peak resident memory of the headless game playing the 64 x 64 board: the
# board loads, a few columns are tapped away and their sand flies, and the
# whole state is dumped. Goal: at most 16 MB.
#   bench/board-rss.sh [BUILD_DIR]   (default build/release)
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-$here/../build/release}"
game="$build/grainfall"
limit_kb=$((16 * 1024))

if [[ ! -x "$game" ]]; then
  echo "board-rss: no game binary at $game (build it first)" >&2
  exit 2
fi
if [[ ! -x /usr/bin/time ]]; then
  echo "board-rss: /usr/bin/time is missing (apt-get install time)" >&2
  exit 2
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cat > "$work/script" <<'SCRIPT'
wait 3
tap-cell 0 0
tap-cell 1 0
tap-cell 5 0
tap-cell 6 0
wait 3
dump
SCRIPT

/usr/bin/time -v "$game" --headless --levels "$here/data/levels-64x64.json" \
  --script "$work/script" > "$work/dump" 2> "$work/time"
peak_kb="$(awk -F': ' '/Maximum resident set size/ {print $2}' "$work/time")"
if [[ -z "$peak_kb" ]]; then
  echo "board-rss: no peak memory in the output of /usr/bin/time" >&2
  exit 2
fi
awk -v kb="$peak_kb" 'BEGIN { printf "peak_rss_MB=%.1f\n", kb / 1024 }'
if (( peak_kb > limit_kb )); then
  echo "board-rss: over the goal of 16 MB" >&2
  exit 1
fi
