#!/usr/bin/env bash
# Pictures of the game's words in every language at the smallest phone
# screen (375x667): level 1, the pause window, the help page, the level
# picker and the lessons' cards of levels 7 and 14, one PNG each, to be
# looked at.
# Usage: scripts/lang-shots.sh [BUILD_DIR] [OUT_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/release}"
out="${2:-$build/lang-shots}"
mkdir -p "$out"
for code in en de fr es pt it nl pl tr ru; do
  "$build/grainfall" --headless --render --screen 375x667 --lang "$code" --script - >/dev/null <<SCRIPT
wait 2
screenshot "$out/$code-play.png"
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
  for level in 7 14; do
    "$build/grainfall" --headless --render --screen 375x667 --lang "$code" --level "$level" --script - >/dev/null <<SCRIPT
wait 3
screenshot "$out/$code-lesson-$level.png"
SCRIPT
  done
  echo "$code: $out/$code-{play,pause,help,picker,lesson-7,lesson-14}.png"
done
