#!/usr/bin/env bash
# The music in a real window: the game starts from a fresh store under Xvfb
# with SDL's disk audio driver, whose output file is what a speaker would
# have played; the first second after the first frame must hold the music,
# and the game must close cleanly when asked to.
# Usage: tests/window/music.test.sh [BUILD_DIR]
set -euo pipefail
source "$(dirname "$0")/common.sh"
in_screen 540 960
begin
sound_file_exists() { [[ -e "$work/sound.raw" ]]; }
# The disk driver writes as fast as a speaker plays: 44100 frames of two
# 4-byte floats a second.
second_written() { (($(stat -c %s "$work/sound.raw") >= 44100 * 8)); }

start_game --window 540x960 --store "$work/store.txt"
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

close_game
grep -q "^LEVEL_INDEX 0$" "$work/store.txt" || fail "the fresh store holds no level index"
echo "music.test: passed"
