#!/usr/bin/env bash
# Pictures of the game's words in every language at the smallest phone
# screen (375x667): the first lesson over level 1, the pause window, the
# help page and the level picker, one PNG each, to be looked at.
# Usage: scripts/lang-shots.sh [BUILD_DIR] [OUT_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/release}"
out="${2:-$build/lang-shots}"
mkdir -p "$out"
for code in en de fr es pt it nl pl tr ru; do
  "$build/grainfall" --headless --render --screen 375x667 --lang "$code" --script - >/dev/null <<SCRIPT
wait 2
screenshot "$out/$code-lesson.png"
press pause
frames 2
screenshot "$out/$code-pause.png"
press help
frames 2
screenshot "$out/$code-help.png"
press close
frames 2
press levels
frames 2
screenshot "$out/$code-picker.png"
SCRIPT
  echo "$code: $out/$code-{lesson,pause,help,picker}.png"
done
