#!/usr/bin/env bash
# Plays the game in real windows under Xvfb: every tests/window/*.test.*
# script, each given the build directory; fails if any fails.
# Usage: scripts/window-test.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/release}"
scripts/deps.sh window
failed=()
for test in tests/window/*.test.*; do
  [[ -x "$test" ]] || continue
  echo "== $test"
  "$test" "$build" || failed+=("$test")
done
if ((${#failed[@]})); then
  echo "window tests failed: ${failed[*]}" >&2
  exit 1
fi
echo "window tests passed"
