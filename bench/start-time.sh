#!/usr/bin/env bash
# Time from starting the headless game to its first dump of a built level:
# the process starts, the assets load, the scene is built, the first frame
# builds the level (the pack's first, from a fresh save file), one dump is
# written and the process ends. Tests, bots and tools pay this on every run.
# Beside it, the same with the 64 x 64 board as the level. Goal: at most
# 20 ms for the pack's level.
#   bench/start-time.sh [BUILD_DIR] [RUNS]   (default build/release, 21 runs)
# Prints the median and the fastest run; pin it to one core with taskset.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-$here/../build/release}"
runs="${2:-21}"
game="$build/grainfall"
if [[ ! -x "$game" ]]; then
  echo "start-time: no game binary at $game (build it first)" >&2
  exit 2
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
script=$'frames 1\ndump'

# Runs the game once on a fresh save file: `levels` is empty for the pack.
run() {
  local levels=$1
  rm -f "$work/store.txt"
  if [[ -n "$levels" ]]; then
    "$game" --headless --store "$work/store.txt" --levels "$levels" <<< "$script"
  else
    "$game" --headless --store "$work/store.txt" <<< "$script"
  fi
}

# The clock is only worth reading if the dump shows the level's cells.
check() {
  local levels=$1 name=$2
  if ! run "$levels" | grep -q '"cells":\[{'; then
    echo "start-time: the first dump of $name holds no cells: the level was not built" >&2
    exit 1
  fi
}

time_runs() {
  local levels=$1 label=$2
  local times=() start end i
  for ((i = 0; i < runs; ++i)); do
    start=$(date +%s%N)
    run "$levels" > /dev/null
    end=$(date +%s%N)
    times+=($(((end - start) / 1000)))
  done
  local sorted=($(printf '%s\n' "${times[@]}" | sort -n))
  awk -v l="$label" -v m="${sorted[$((runs / 2))]}" -v f="${sorted[0]}" \
    'BEGIN { printf "%s median=%.1f fastest=%.1f\n", l, m / 1000, f / 1000 }'
}

big="$here/data/levels-64x64.json"
check "" "the pack's first level"
check "$big" "the 64 x 64 board"
time_runs "" start_to_dump_ms
time_runs "$big" start_to_dump_64x64_ms
