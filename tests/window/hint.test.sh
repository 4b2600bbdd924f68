#!/usr/bin/env bash
# The hint in a real window, where frames come at the screen's pace and the
# search is bounded by the clock: under Xvfb, on level 8, a click on the bulb
# shows the hand; a click on the hinted tile sets it flying, and a click on
# the bulb while its sand still flies is kept and answered, the hand shown
# again once everything rests, with no second click. The hand is seen on
# screen by its skin-coloured pixels, which nothing else on the level has.
# Usage: tests/window/hint.test.sh [BUILD_DIR]
set -euo pipefail
build="$(cd "${1:-build/release}" && pwd)"
here="$(cd "$(dirname "$0")" && pwd)"
readonly W=540 H=960 LEVEL=7

if [[ "${2:-}" != --inside ]]; then
  exec xvfb-run -a -s "-screen 0 ${W}x${H}x24" "$here/$(basename "$0")" "$build" --inside
fi

work="$(mktemp -d)"
game_pid=
cleanup() {
  [[ -n "$game_pid" ]] && kill -KILL "$game_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "hint.test: $1" >&2
  [[ -s "$work/err" ]] && sed 's/^/  the game said: /' "$work/err" >&2
  exit 1
}
say() { echo "hint.test: $1"; }

wait_for() {  # SECONDS TEST...: polls every 0.1 s
  local tries=$(($1 * 10)); shift
  for ((i = 0; i < tries; ++i)); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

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
: > "$work/err"
GRAINFALL_STARTUP_TIME=1 SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/sound.raw" \
  "$build/grainfall" --window "${W}x${H}" --store "$work/store.txt" >/dev/null 2>"$work/err" &
game_pid=$!
first_frame_shown() { grep -q "first frame shown" "$work/err"; }
wait_for 60 first_frame_shown || fail "no first frame within 60 s"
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

kill -TERM "$game_pid"
game_gone() { ! kill -0 "$game_pid" 2>/dev/null; }
wait_for 20 game_gone || fail "the game did not close within 20 s of being asked"
status=0
wait "$game_pid" || status=$?
game_pid=
((status == 0)) || fail "the game exited with $status when closed"
