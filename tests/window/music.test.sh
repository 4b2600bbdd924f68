#!/usr/bin/env bash
# The music in a real window: the game starts from a fresh store under Xvfb
# with SDL's disk audio driver, whose output file is what a speaker would
# have played; the first second after the first frame must hold the music,
# and the game must close cleanly when asked to.
# Usage: tests/window/music.test.sh [BUILD_DIR]
set -euo pipefail
build="$(cd "${1:-build/release}" && pwd)"
here="$(cd "$(dirname "$0")" && pwd)"

if [[ "${2:-}" != --inside ]]; then
  exec xvfb-run -a -s "-screen 0 540x960x24" "$here/$(basename "$0")" "$build" --inside
fi

work="$(mktemp -d)"
game_pid=
cleanup() {
  [[ -n "$game_pid" ]] && kill -KILL "$game_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "music.test: $1" >&2
  [[ -s "$work/err" ]] && sed 's/^/  the game said: /' "$work/err" >&2
  exit 1
}

# Polls `test` every 0.05 s for up to `seconds`.
wait_for() {
  local seconds="$1"; shift
  local tries=$((seconds * 20))
  for ((i = 0; i < tries; ++i)); do
    "$@" && return 0
    sleep 0.05
  done
  return 1
}
first_frame_shown() { grep -q "first frame shown" "$work/err"; }
sound_file_exists() { [[ -e "$work/sound.raw" ]]; }
# The disk driver writes as fast as a speaker plays: 44100 frames of two
# 4-byte floats a second.
second_written() { (($(stat -c %s "$work/sound.raw") >= 44100 * 8)); }
game_gone() { ! kill -0 "$game_pid" 2>/dev/null; }

GRAINFALL_STARTUP_TIME=1 SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/sound.raw" \
  "$build/grainfall" --window 540x960 --store "$work/store.txt" >/dev/null 2>"$work/err" &
game_pid=$!

wait_for 60 first_frame_shown || fail "no first frame within 60 s"
# The device opens as the first frame is shown, so its file starts then.
wait_for 3 sound_file_exists || fail "no sound device opened within 3 s of the first frame"
wait_for 30 second_written || fail "not a second of sound written in 30 s"

level="$(python3 - "$work/sound.raw" <<'PY'
import array, math, sys
with open(sys.argv[1], "rb") as f:
    data = f.read(44100 * 8)
samples = array.array("f")
samples.frombytes(data)
peak = max(abs(s) for s in samples)
rms = math.sqrt(sum(s * s for s in samples) / len(samples))
print(f"{peak:.3f} {rms:.3f}")
PY
)"
read -r peak rms <<<"$level"
echo "music.test: the first second after the first frame: peak $peak, rms $rms"
python3 -c "import sys; sys.exit(0 if float('$peak') > 0.05 and float('$rms') > 0.01 else 1)" ||
  fail "silence in the first second after the first frame (peak $peak, rms $rms)"

# SDL turns SIGTERM into the window's quit, as a close of the window is.
kill -TERM "$game_pid"
wait_for 20 game_gone || fail "the game did not close within 20 s of being asked"
status=0
wait "$game_pid" || status=$?
game_pid=
((status == 0)) || fail "the game exited with $status when closed"
grep -q "^LEVEL_INDEX 0$" "$work/store.txt" || fail "the fresh store holds no level index"
echo "music.test: passed"
