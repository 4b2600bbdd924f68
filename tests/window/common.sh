# What every window test shares, sourced after `set -euo pipefail` with the
# test's own arguments: its build and scratch folders, a rerun of itself inside
# a virtual screen, failures that show what the game said, polling for a state
# rather than sleeping a guess, and the game started and closed as a player
# would. Sets build, here, root and name; `begin` sets work.

build="$(cd "${1:-build/release}" && pwd)"
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
name="$(basename "$0" .sh)"
work=
game_pid=

cleanup() {
  [[ -n "$game_pid" ]] && kill -KILL "$game_pid" 2>/dev/null || true
  [[ -n "$work" ]] && rm -rf "$work"
  return 0
}

# A scratch folder, removed when the test ends however it ends.
begin() {
  work="$(mktemp -d)"
  trap cleanup EXIT
}

# Runs this test again inside a virtual screen of W x H, unless it already is.
# Call it before `begin`: what the outer run made is not carried in.
in_screen() {
  [[ "${WINDOW_TEST_SCREEN:-}" == "$1x$2" ]] && return 0
  cleanup
  trap - EXIT
  WINDOW_TEST_SCREEN="$1x$2" exec xvfb-run -a -s "-screen 0 $1x$2x24" "$here/$(basename "$0")" "$build"
}

fail() {
  echo "$name: $1" >&2
  [[ -n "$work" && -s "$work/err" ]] && sed 's/^/  the game said: /' "$work/err" >&2
  exit 1
}
say() { echo "$name: $1"; }

# wait_for SECONDS TEST...: polls TEST every 0.05 s for up to SECONDS.
wait_for() {
  local tries=$(($1 * 20)); shift
  for ((i = 0; i < tries; ++i)); do
    "$@" && return 0
    sleep 0.05
  done
  return 1
}

first_frame_shown() { grep -q "first frame shown" "$work/err"; }
game_gone() { ! kill -0 "$game_pid" 2>/dev/null; }

# start_game ARGS...: the game in a window, its sound into $work/sound.raw by
# SDL's disk driver and what it says into $work/err; waits for its first frame.
start_game() {
  : >"$work/err"
  GRAINFALL_STARTUP_TIME=1 SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/sound.raw" \
    "$build/grainfall" "$@" >/dev/null 2>"$work/err" &
  game_pid=$!
  wait_for 60 first_frame_shown || fail "no first frame within 60 s"
}

# Closes the game as a player closes its window (SDL turns SIGTERM into the
# window's quit) and fails unless it ends cleanly.
close_game() {
  kill -TERM "$game_pid"
  wait_for 20 game_gone || fail "the game did not close within 20 s of being asked"
  local status=0
  wait "$game_pid" || status=$?
  game_pid=
  ((status == 0)) || fail "the game exited with $status when closed"
}
