#!/usr/bin/env bash
# Seeded random play of the shipped levels on a build (the sanitizer build by
# default): FRAMES frames in all (200000 by default), split over PROCESSES
# players side by side, seeds 1 to PROCESSES. Any crash, sanitizer report or
# line that could not be carried out fails the run; the failing player's
# script is kept in the build folder for replaying with `grainfall --headless`.
# Usage: scripts/soak.sh [BUILD_DIR] [FRAMES] [PROCESSES]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/asan}"
frames="${2:-200000}"
players="${3:-4}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

pids=()
for ((seed = 1; seed <= players; ++seed)); do
  "$build/grainfall-random-play" --seed "$seed" --frames "$(( (frames + players - 1) / players ))" \
    --script "$work/seed-$seed.txt" >"$work/seed-$seed.log" 2>&1 &
  pids+=("$!")
done
status=0
for ((seed = 1; seed <= players; ++seed)); do
  if wait "${pids[seed - 1]}" && ! grep -q "runtime error\|Sanitizer" "$work/seed-$seed.log"; then
    cat "$work/seed-$seed.log"
  else
    cp "$work/seed-$seed.txt" "$build/soak-seed-$seed.txt"
    echo "soak: seed $seed found something (its script: $build/soak-seed-$seed.txt, replay with --seed $seed):"
    tail -30 "$work/seed-$seed.log"
    status=1
  fi
done
exit "$status"
