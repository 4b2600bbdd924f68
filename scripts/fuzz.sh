#!/usr/bin/env bash
# Builds the fuzzers (clang, libFuzzer) and runs each for the given seconds
# (60 by default), side by side: the level files' readers over the shipped
# assets; the level files built and played in the game over some shipped
# boards and the inline lists in tests/fuzz/seeds; the save file read, and
# read by the game and dumped; the driver's scripts. Fails when any of them
# finds something; the finding is left in build/fuzz.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
scripts/deps.sh
targets=(level_loader level_game save_file store_game driver_script)
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)" --target "${targets[@]/#/fuzz_}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

run() {  # NAME SEEDS... [-- extra libFuzzer flags]
  local name="$1"; shift
  mkdir -p "$work/$name"
  (cd build/fuzz && ./"fuzz_$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
     -print_final_stats=1 "$work/$name" "$@") >"$work/$name.log" 2>&1
}

seeds="$PWD/tests/fuzz/seeds"
# Every tenth shipped board: each one played takes a while, and the minute
# is for what the fuzzer makes of them.
mkdir -p "$work/boards"
find assets/levels/boards -name '*.json' | sort | awk 'NR % 10 == 1' | xargs -r cp -t "$work/boards"
declare -A jobs
run level_loader "$PWD/assets" & jobs[level_loader]=$!
run level_game "$work/boards" "$seeds/level_game" & jobs[level_game]=$!
run save_file "$seeds/save_file" & jobs[save_file]=$!
run store_game "$seeds/save_file" & jobs[store_game]=$!
run driver_script "$seeds/driver_script" -dict="$PWD/tests/fuzz/driver_script.dict" & jobs[driver_script]=$!

status=0
for name in "${targets[@]}"; do
  if wait "${jobs[$name]}"; then
    echo "fuzz_$name: $(grep -E '^stat::number_of_executed_units' "$work/$name.log" | awk '{print $2}') runs, nothing found"
  else
    echo "fuzz_$name found a fault:"; tail -40 "$work/$name.log"; status=1
  fi
done
exit "$status"
