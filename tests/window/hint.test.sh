#!/usr/bin/env bash
# The hint in a real window, where frames come at the screen's pace and the
# search is bounded by the clock: under Xvfb, on level 8, a click on the bulb
# shows the hand; a click on the hinted tile sets it flying, and a click on
# the bulb while its sand still flies is kept and answered, the hand shown
# again once everything rests, with no second click. The hand is seen on
# screen by its skin-coloured pixels, which nothing else on the level has.
# Usage: tests/window/hint.test.sh [BUILD_DIR]
set -euo pipefail
readonly W=540 H=960 LEVEL=7
source "$(dirname "$0")/common.sh"
in_screen "$W" "$H"
begin

# ---- Where to click: the headless game at the window's size ----
python3 - "$build/grainfall" "$work" "$H" "$LEVEL" <<'PY' || fail "could not plan the clicks with the headless game"
import json, subprocess, sys

game, work, height, level = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])

def run(script):
    out = subprocess.run([game, "--headless", "--screen", f"540x{height}"], input=script,
                         capture_output=True, text=True, check=True).stdout
    return [json.loads(line) for line in out.splitlines() if line.strip()]

def x_point(screen):
    return f"{round(screen[0])} {round(height - screen[1])}"

start = f"frames 1\nload {level}\nwait 3\npress hint\nframes 1\ndump\n"
d = run(start)[-1]
cell = d["hint"]["cell"]
screen = next(c["screen"] for c in d["cells"] if c["index"] == cell)
flying = run(start + f"tap-cell {cell[0]} {cell[1]}\nwait 0.5\ndump\n")[-1]
assert any(c["state"] in ("moving", "drifting") for c in flying["cells"]), "nothing flies half a second after the tap"
with open(f"{work}/clicks.txt", "w") as f:
    f.write(x_point(d["buttons"]["hint"]) + "\n" + x_point(screen) + "\n")
PY
{ read -r bx by; read -r cx cy; } < "$work/clicks.txt"

# ---- The window ----
printf 'grainfall-store 1\nLEVEL_INDEX %d\nLEVEL_MAX %d\n' "$LEVEL" "$LEVEL" > "$work/store.txt"
start_game --window "${W}x${H}" --store "$work/store.txt"
sleep 3  # the intro

skin() {
  import -window root "$work/shot.png"
  convert "$work/shot.png" -fuzz 5% -fill black +opaque "#FAD2B4" -fill white -opaque "#FAD2B4" \
    -colorspace gray -format '%[fx:round(mean*w*h)]' info:
}
hand_shown() { (($(skin) > 400)); }
hand_gone() { ! hand_shown; }
click() { xdotool mousemove "$1" "$2" click 1; }

hand_gone || fail "a hand shows before the bulb is clicked"
click "$bx" "$by"
wait_for 3 hand_shown || fail "a click on the bulb at rest showed no hand"
say "the bulb at rest: the hand shows"

click "$cx" "$cy"
wait_for 2 hand_gone || fail "the hand stayed after the hinted tile was clicked"
click "$bx" "$by"  # while the tile's sand still flies
wait_for 10 hand_shown || fail "the click on the bulb while things flew was lost: no hand once they rested"
say "a click while things flew: the hand shows once they rest, with no second click"

close_game
