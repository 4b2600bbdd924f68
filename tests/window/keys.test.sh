#!/usr/bin/env bash
# Keyboard play in a real window: under Xvfb, on a fresh store, no focus
# ring shows until a key is pressed, and then one does; the arrows and Enter
# (X's own key events, no pointer) win level 1, seen in the store file, and
# Enter on the win window's focused button goes on to level 2.
# Usage: tests/window/keys.test.sh [BUILD_DIR]
set -euo pipefail
build="$(cd "${1:-build/release}" && pwd)"
here="$(cd "$(dirname "$0")" && pwd)"
readonly W=540 H=960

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
  echo "keys.test: $1" >&2
  [[ -s "$work/err" ]] && sed 's/^/  the game said: /' "$work/err" >&2
  exit 1
}
say() { echo "keys.test: $1"; }

wait_for() {
  local seconds="$1"; shift
  local tries=$((seconds * 10))
  for ((i = 0; i < tries; ++i)); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

# Pixels of the ring's yellow on the screen now.
ring_pixels() {
  import -window root "$work/shot.png"
  convert "$work/shot.png" -fuzz 4% -fill black +opaque "#ffd61a" -fill white -opaque "#ffd61a" \
    -colorspace gray -format '%[fx:int(mean*w*h+0.5)]' info:
}
ring_shown() { (( $(ring_pixels) > base + 400 )); }
stored() { grep -qx "$1" "$work/store.txt" 2>/dev/null; }

: > "$work/err"
GRAINFALL_STARTUP_TIME=1 SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/sound.raw" \
  "$build/grainfall" --window "${W}x${H}" --store "$work/store.txt" >/dev/null 2>"$work/err" &
game_pid=$!
first_frame_shown() { grep -q "first frame shown" "$work/err"; }
wait_for 60 first_frame_shown || fail "no first frame within 60 s"
sleep 4  # the intro

base="$(ring_pixels)"
(( base < 50 )) || fail "a ring's yellow shows before any key ($base pixels)"
xdotool key Right
wait_for 10 ring_shown || fail "no focus ring after the Right key"
say "the ring shows once a key is pressed"

walk=(Right Down Left Up)
for ((step = 0; step < 40; ++step)); do
  xdotool key Return
  if wait_for 2 stored "LEVEL_MAX 1"; then break; fi
  xdotool key "${walk[step % 4]}"
done
stored "LEVEL_MAX 1" || fail "level 1 was not won by the arrows and Enter"
say "level 1 is won by keys"

sleep 3  # the win window, its next button in focus
xdotool key Return
wait_for 20 stored "LEVEL_INDEX 1" || fail "Enter on the win window did not go on to level 2"
say "Enter takes the win window's button"

kill -TERM "$game_pid"
wait_for 20 bash -c "! kill -0 $game_pid 2>/dev/null" || fail "the game did not close within 20 s"
status=0
wait "$game_pid" || status=$?
game_pid=
((status == 0)) || fail "the game exited with $status when closed"
say "passed"
