#!/usr/bin/env bash
# The lessons in a real window, with the mouse alone: under Xvfb, level 1 is
# won by clicks (its first one ends the tap lesson) and the game is closed;
# reopened, it is on level 2. Then, each from a store that holds progress up
# to its level, the lessons of levels 6, 7, 9, 13 and 14 are ended by a
# click, the restart button, a drag with the mouse, and the wheel; Escape
# then pauses and resumes. A lesson window (or the pause window) is seen on
# screen by its white card, and seen to go.
# Usage: tests/window/lessons.test.sh [BUILD_DIR]
set -euo pipefail
readonly W=540 H=960
source "$(dirname "$0")/common.sh"
in_screen "$W" "$H"
begin

# ---- Where to click: the headless game at the window's size ----
# The window lays the game out as the driver does for the same screen, so the
# driver's dump says where each cell and button stands. Game pixels have
# their origin at the bottom left; X's at the top left.
levels="$root/assets/levels/levels.json"
"$build/grainfall-author" solve "$levels" --level 0 > "$work/solve-1.txt"
"$build/grainfall-author" solve "$levels" --level 5 > "$work/solve-6.txt"
python3 - "$build/grainfall" "$work" "$H" <<'PY' || fail "could not plan the clicks with the headless game"
import json, subprocess, sys

game, work, height = sys.argv[1], sys.argv[2], int(sys.argv[3])

def run(script):
    out = subprocess.run([game, "--headless", "--screen", f"540x{height}"], input=script,
                         capture_output=True, text=True, check=True).stdout
    return [json.loads(line) for line in out.splitlines() if line.strip()]

def x_point(screen):
    return f"{round(screen[0])} {round(height - screen[1])}"

def taps_of(solution):
    """The solution's steps, each tap with a dump just before it."""
    steps, script = [], []
    for line in open(solution):
        words = line.split()
        if not words or words[0].startswith("#"):
            continue
        if words[0] == "tap-cell":
            script.append("dump")
            steps.append(("tap", (int(words[1]), int(words[2]))))
        elif words[0] == "wait":
            steps.append(("wait", float(words[1])))
        script.append(line.strip())
    script.append("dump")
    return steps, run("\n".join(script) + "\n")

def clicks(steps, dumps):
    """`click X Y` and `wait S` lines for the window."""
    lines, at = [], 0
    for kind, what in steps:
        if kind == "wait":
            lines.append(f"wait {what}")
            continue
        cell = next(c for c in dumps[at]["cells"] if c["index"] == list(what) and c["state"] == "idle")
        lines.append(f"click {x_point(cell['screen'])}")
        at += 1
    return lines, dumps[-1]

steps, dumps = taps_of(f"{work}/solve-1.txt")
lines, last = clicks(steps, dumps)
assert last["shown"]["win"], "the solution does not win level 1 headless"
open(f"{work}/level-1.txt", "w").write("\n".join(lines) + "\n")
open(f"{work}/next.txt", "w").write(x_point(last["buttons"]["next"]) + "\n")

steps, dumps = taps_of(f"{work}/solve-6.txt")
lines, _ = clicks(steps, dumps)
open(f"{work}/lesson-6.txt", "w").write(next(l for l in lines if l.startswith("click")) + "\n")

d = run("frames 1\nload 6\nwait 3\ndump\n")[-1]
open(f"{work}/restart.txt", "w").write(x_point(d["buttons"]["restart"]) + "\n")
# Over the board, clear of the lesson cards and the slider.
board = d["layout"]["board"]
open(f"{work}/board.txt", "w").write(x_point([board[0] - 60, board[1] + 40]) + "\n")
PY

# ---- The window ----

open_game() {  # a store's text (or none: a fresh store)
  # (the text comes through $(...), which drops its last line end)
  [[ -n "${1:-}" ]] && printf '%s\n' "$1" > "$work/store.txt"
  start_game --window "${W}x${H}" --store "$work/store.txt"
}

shot() { import -window root "$work/shot.png"; }
# The grey level of a strip of the screen: a lesson's card is near white.
strip_mean() {  # X Y WIDTH HEIGHT
  shot
  convert "$work/shot.png" -crop "${3}x${4}+${1}+${2}" -colorspace gray -format '%[fx:mean]' info:
}
white() { python3 -c "import sys; sys.exit(0 if float('$1') > 0.9 else 1)"; }
# The cards over the tray (drag, slider, pinch, slots) and under the
# restart button, at the window's size.
tray_card_shown() { white "$(strip_mean 70 562 400 6)"; }
tray_card_gone() { ! tray_card_shown; }
restart_card_shown() { white "$(strip_mean 215 137 220 6)"; }
restart_card_gone() { ! restart_card_shown; }

click() { xdotool mousemove "$1" "$2" click 1; }
stored() { grep -q "^$1 $2$" "$work/store.txt"; }

# ---- Level 1, won by clicks, and kept ----

open_game ""
# The intro: 2.5 s of the game's time, a little more on a slow machine,
# whose frames the game caps at a thirtieth of a second.
sleep 4
while read -r what a b; do
  case $what in
    click) click "$a" "$b" ;;
    wait) sleep "$(python3 -c "print($a * 1.5 + 0.3)")" ;;
  esac
done < "$work/level-1.txt"
read -r nx ny < "$work/next.txt"
# The win window comes a second after the last form fills; its button takes
# the game to level 2, which is stored at once. Until the window is up the
# click lands on an empty board.
next_taken() { click "$nx" "$ny"; sleep 0.4; stored LEVEL_INDEX 1; }
wait_for 20 next_taken || fail "level 1 was not won by the mouse: no way on to level 2 (store: $(tr '\n' ' ' < "$work/store.txt"))"
say "level 1 won with the mouse alone"
sleep 3
shot
convert "$work/shot.png" -crop "300x80+120+20" "$work/label-2.png"
close_game

open_game ""
sleep 3
stored LEVEL_INDEX 1 || fail "reopened, the game is not on level 2 (store: $(tr '\n' ' ' < "$work/store.txt"))"
stored LEVEL_MAX 1 || fail "reopened, the game lost the furthest level (store: $(tr '\n' ' ' < "$work/store.txt"))"
shot
convert "$work/shot.png" -crop "300x80+120+20" "$work/label-again.png"
[[ "$(compare -metric AE -fuzz 5% "$work/label-2.png" "$work/label-again.png" null: 2>&1 || true)" -lt 200 ]] ||
  fail "reopened, the level label is not the one of level 2"
close_game
say "reopened on level 2"

# ---- The lessons, each from a store that has reached its level ----

store_at() { printf 'grainfall-store 2\nLEVEL_INDEX %d\nLEVEL_MAX %d\nend\n' "$1" "$1"; }

# Level 6: a click on the lesson's tile shows the buffer's explanation.
open_game "$(store_at 5)"
sleep 4
read -r _ cx cy < "$work/lesson-6.txt"
click "$cx" "$cy"
wait_for 3 tray_card_shown || fail "level 6: the click on the lesson's tile did not end its lesson"
close_game
say "level 6: the tile's lesson ended by a click"

# Level 7: the restart button ends the lesson.
open_game "$(store_at 6)"
wait_for 10 restart_card_shown || fail "level 7: no restart lesson on screen"
read -r rx ry < "$work/restart.txt"
click "$rx" "$ry"
wait_for 5 restart_card_gone || fail "level 7: clicking restart did not end its lesson"
close_game
say "level 7: the restart lesson ended by a click"

read -r bx by < "$work/board.txt"
# Level 9: a drag with the mouse.
open_game "$(store_at 8)"
wait_for 10 tray_card_shown || fail "level 9: no drag lesson on screen"
sleep 0.5
xdotool mousemove "$bx" "$by" mousedown 1 sleep 0.1 mousemove $((bx + 20)) "$by" sleep 0.1 \
  mousemove $((bx + 50)) "$by" sleep 0.1 mouseup 1
wait_for 5 tray_card_gone || fail "level 9: a drag with the mouse did not end the drag lesson"
close_game
say "level 9: the drag lesson ended by the mouse"

# Levels 13 and 14: the wheel (X's buttons 4 and 5).
for level in 13 14; do
  open_game "$(store_at $((level - 1)))"
  wait_for 10 tray_card_shown || fail "level $level: no zoom lesson on screen"
  sleep 0.5
  xdotool mousemove "$bx" "$by" click $((level == 13 ? 5 : 4))
  wait_for 5 tray_card_gone || fail "level $level: the wheel did not end the zoom lesson"
  say "level $level: the zoom lesson ended by the wheel"
  ((level == 14)) || close_game
done

# The keyboard's Escape: the pause window's white card comes, and goes.
pause_shown() { white "$(strip_mean 100 240 340 6)"; }
pause_gone() { ! pause_shown; }
xdotool key Escape
wait_for 5 pause_shown || fail "Escape did not pause the game"
xdotool key Escape
wait_for 5 pause_gone || fail "Escape did not resume the game"
close_game
say "Escape pauses and resumes"

say "passed"
