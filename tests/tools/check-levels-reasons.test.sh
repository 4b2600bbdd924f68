#!/bin/sh
# check-levels gives a failing level's reason on that level's own line of
# its report, and fails the run; the levels that pass still say ok.
set -eu
root=$1 build=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat > "$work/board.json" <<'JSON'
{ "width": 3, "height": 3, "position": [0, 1.5, 0],
  "cells": [ { "position": [-1, -1], "colorId": 1, "direction": 0, "isTutorialCell": true },
             { "position": [1, 1], "colorId": 1, "direction": 0 } ],
  "tray": { "forms": [ [[1, 1]] ] } }
JSON
tray='"formsPosition": [0, -6.6, 0], "bufferPosition": [0, -4.2, 0]'
# The second level leaves its tray on the board.
echo "{ \"levels\": [ { \"board\": \"board.json\", $tray }, { \"board\": \"board.json\" } ] }" > "$work/levels.json"
if CHECK_JOBS=2 "$root/tools/check-levels.sh" "$build" "$work/levels.json" > "$work/out.txt" 2>&1; then
  cat "$work/out.txt"; echo "check-levels passed a level whose tray sits on its board"; exit 1
fi
grep -q '^level 1: ok' "$work/out.txt" || { cat "$work/out.txt"; echo "level 1 is not ok"; exit 1; }
grep -q '^level 2: FAILED: not valid: .*reaches down to the tray' "$work/out.txt" ||
  { cat "$work/out.txt"; echo "level 2's reason is not on its line"; exit 1; }
