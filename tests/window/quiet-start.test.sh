#!/usr/bin/env bash
# What the game says when it starts where something is missing: without a
# display, and in a window without a sound device, one line of its own on
# standard error, and nothing of the libraries SDL tried on the way.
# Usage: tests/window/quiet-start.test.sh [BUILD_DIR]
set -euo pipefail
source "$(dirname "$0")/common.sh"
begin
one_line_like() { [[ "$(wc -l <"$work/err")" == 1 ]] && grep -qE "$1" "$work/err"; }

if [[ -z "${WINDOW_TEST_SCREEN:-}" ]]; then
  # No display of any kind (nor the folder a display protocol's library looks for).
  status=0
  env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR -u SDL_VIDEODRIVER \
    "$build/grainfall" --store "$work/store.txt" >/dev/null 2>"$work/err" || status=$?
  ((status == 2)) || fail "without a display the game exited with $status, not 2"
  one_line_like "^grainfall: cannot open a window" || fail "without a display: not one line of the game's own"
  in_screen 540 960
fi

# A window whose sound device cannot be opened: ALSA's, named by a card that
# no machine has.
SDL_AUDIODRIVER=alsa AUDIODEV=hw:77 "$build/grainfall" --window 540x960 --store "$work/store.txt" \
  >/dev/null 2>"$work/err" &
game_pid=$!
said_something() { [[ -s "$work/err" ]]; }
wait_for 60 said_something || fail "nothing said of the missing sound device within 60 s"
sleep 0.5  # anything that would follow that line
one_line_like "^grainfall: no sound device: .*; playing without sound$" ||
  fail "without a sound device: not one line of the game's own"
close_game
echo "quiet-start.test: passed"
