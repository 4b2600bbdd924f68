#!/usr/bin/env bash
# Time from starting the headless game to its first dump: the process starts,
# the assets load, the scene is built, one dump is written and the process
# ends. Tests, bots and tools pay this on every run. Goal: at most 20 ms.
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

times=()
for ((i = 0; i < runs; ++i)); do
  start=$(date +%s%N)
  echo dump | "$game" --headless > /dev/null
  end=$(date +%s%N)
  times+=($(((end - start) / 1000)))
done
sorted=($(printf '%s\n' "${times[@]}" | sort -n))
median=${sorted[$((runs / 2))]}
awk -v m="$median" -v f="${sorted[0]}" 'BEGIN { printf "start_to_dump_ms median=%.1f fastest=%.1f\n", m / 1000, f / 1000 }'
