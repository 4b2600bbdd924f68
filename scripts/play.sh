#!/usr/bin/env bash
# Builds the game and plays it; any arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target grainfall
exec build/release/grainfall "$@"
