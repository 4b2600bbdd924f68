#!/usr/bin/env bash
# Keyboard play in a real window: under Xvfb, on a fresh store, no focus
# ring shows until a key is pressed, and then one does; the arrows and Enter
# (X's own key events, no pointer) win level 1, seen in the store file, and
# Enter on the win window's focused button goes on to level 2.
# Usage: tests/window/keys.test.sh [BUILD_DIR]
set -euo pipefail
readonly W=540 H=960
source "$(dirname "$0")/common.sh"
in_screen "$W" "$H"
begin

# Pixels of the ring's yellow on the screen now.
ring_pixels() {
  import -window root "$work/shot.png"
  convert "$work/shot.png" -fuzz 4% -fill black +opaque "#ffd61a" -fill white -opaque "#ffd61a" \
    -colorspace gray -format '%[fx:int(mean*w*h+0.5)]' info:
}
ring_shown() { (( $(ring_pixels) > base + 400 )); }
stored() { grep -qx "$1" "$work/store.txt" 2>/dev/null; }

start_game --window "${W}x${H}" --store "$work/store.txt"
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

close_game
say "passed"
