#!/usr/bin/env bash
# Builds the level loader's fuzzer (clang, libFuzzer) and runs it for the given
# seconds (60 by default) over the shipped assets as its seed corpus.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
scripts/deps.sh
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)" --target fuzz_level_loader
corpus="$(mktemp -d)"
trap 'rm -rf "$corpus"' EXIT
build/fuzz/fuzz_level_loader -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -print_final_stats=1 "$corpus" assets
