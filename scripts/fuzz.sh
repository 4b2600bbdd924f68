#!/usr/bin/env bash
# Builds the fuzzers (clang, libFuzzer) and runs each for the given seconds
# (60 by default), side by side: the level files over the shipped assets, the
# save file and the driver's scripts over their seeds in tests/fuzz/seeds.
# Fails when any of them finds something; the finding is left in build/fuzz.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
scripts/deps.sh
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)" --target fuzz_level_loader fuzz_save_file fuzz_driver_script
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

run() {  # NAME SEEDS... [-- extra libFuzzer flags]
  local name="$1"; shift
  mkdir -p "$work/$name"
  (cd build/fuzz && ./"fuzz_$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
     -print_final_stats=1 "$work/$name" "$@") >"$work/$name.log" 2>&1
}

run level_loader "$PWD/assets" & loader=$!
run save_file "$PWD/tests/fuzz/seeds/save_file" & save=$!
run driver_script "$PWD/tests/fuzz/seeds/driver_script" -dict="$PWD/tests/fuzz/driver_script.dict" & script=$!

status=0
for job in "level_loader:$loader" "save_file:$save" "driver_script:$script"; do
  name="${job%%:*}"
  if wait "${job##*:}"; then
    echo "fuzz_$name: $(grep -E '^stat::number_of_executed_units' "$work/$name.log" | awk '{print $2}') runs, nothing found"
  else
    echo "fuzz_$name found a fault:"; tail -40 "$work/$name.log"; status=1
  fi
done
exit "$status"
