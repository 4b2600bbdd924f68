#!/usr/bin/env bash
# The level picker in a real window: under Xvfb, from a store that has
# reached level 41 of the shipped pack, the picker is opened by clicks; the
# mouse wheel (X's buttons 4 and 5) and the Down and Up keys scroll it, seen
# on screen by where the green tile of the level in play stands.
# Usage: tests/window/picker.test.sh [BUILD_DIR]
set -euo pipefail
readonly W=540 H=960
source "$(dirname "$0")/common.sh"
in_screen "$W" "$H"
begin

store='grainfall-store 2
LEVEL_INDEX 40
LEVEL_MAX 40
end
'

# ---- Where to click, and how far a row is: the headless game at the window's size ----
printf '%s' "$store" > "$work/plan-store.txt"
printf 'wait 3\ndump\npress pause\nframes 1\ndump\npress levels\nframes 1\ndump\n' |
  "$build/grainfall" --headless --screen "${W}x${H}" --store "$work/plan-store.txt" > "$work/plan.json" ||
  fail "could not plan the clicks with the headless game"
python3 - "$work" "$H" <<'PY' || fail "could not read the headless game's plan"
import json, sys
work, height = sys.argv[1], int(sys.argv[2])
dumps = [json.loads(line) for line in open(f"{work}/plan.json") if line.strip()]
def x_point(rect):
    return f"{round(rect[0])} {round(height - rect[1])}"
picker = dumps[2]
tiles = picker["buttons"]
pitch = tiles["level-0"][1] - tiles["level-5"][1] if "level-0" in tiles else tiles["level-35"][1] - tiles["level-40"][1]
with open(f"{work}/plan.txt", "w") as out:
    out.write(f"pause {x_point(dumps[0]['buttons']['pause'])}\n")
    out.write(f"levels {x_point(dumps[1]['buttons']['levels'])}\n")
    out.write(f"middle {x_point(tiles['level-40'])}\n")
    out.write(f"pitch {round(pitch)} 0\n")
PY
plan() { awk -v k="$1" '$1 == k { print $2, $3 }' "$work/plan.txt"; }
read -r px py <<< "$(plan pause)"
read -r lx ly <<< "$(plan levels)"
read -r mx my <<< "$(plan middle)"
read -r pitch _ <<< "$(plan pitch)"

# ---- The window ----
printf '%s' "$store" > "$work/store.txt"
start_game --window "${W}x${H}" --store "$work/store.txt"
sleep 3  # the intro

click() { xdotool mousemove "$1" "$2" click 1; }
# The top edge (X's y) of the green tile of the level in play, or nothing.
green_top() {
  import -window root "$work/shot.png"
  convert "$work/shot.png" -fill black -fuzz 18% +opaque "#66d152" -format '%@' info: 2>/dev/null |
    sed -n 's/^\([0-9]*\)x\([0-9]*\)+\([0-9]*\)+\([0-9]*\)$/\2 \4/p' |
    awk '$1 > 20 { print $2 }'
}
picker_shown() { [[ -n "$(green_top)" ]]; }

click "$px" "$py"
sleep 0.5
click "$lx" "$ly"
wait_for 10 picker_shown || fail "the picker did not open with the green tile of level 41 in view"
start="$(green_top)"
say "the picker is open, the tile of level 41 at y $start"

# Waits until the green tile stands `rows` rows above where it started.
moved_by() {
  local now
  now="$(green_top)"
  [[ -n "$now" ]] && (( ${now} - start <= -rows * pitch + 6 && ${now} - start >= -rows * pitch - 6 ))
}
rows=2
xdotool mousemove "$mx" "$my" click 5 sleep 0.2 click 5
wait_for 10 moved_by || fail "two notches of the wheel down did not scroll the picker two rows (green tile at $(green_top), from $start, a row $pitch)"
say "the wheel scrolls it down"
rows=1
xdotool mousemove "$mx" "$my" click 4
wait_for 10 moved_by || fail "a notch of the wheel up did not scroll the picker back a row"
say "the wheel scrolls it back up"
rows=0
xdotool key Up
wait_for 10 moved_by || fail "the Up key did not scroll the picker a row up"
rows=1
xdotool key Down
wait_for 10 moved_by || fail "the Down key did not scroll the picker a row down"
say "the keys scroll it"

close_game
say "passed"
