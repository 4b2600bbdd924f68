#!/usr/bin/env bash
# Undo and "Copy replay" in a real window under Xvfb, where frames come at
# the screen's pace: on level 8 of the test pack a click on a tile, once
# everything rests, keeps the level in play in the store; a click on the
# undo button takes the tap back (the store's record loses it again); a tap
# again and "Copy replay" in the pause window put the level's replay on the
# system's clipboard through SDL, and that replay, played headless, gives
# the tap's rest.
# Usage: tests/window/history.test.sh [BUILD_DIR]
set -euo pipefail
readonly W=540 H=960 LEVEL=7
source "$(dirname "$0")/common.sh"
in_screen "$W" "$H"
begin
levels="$root/tests/data/history/levels.json"

# ---- Where to click: the headless game at the window's size ----
python3 - "$build/grainfall" "$work" "$H" "$LEVEL" "$levels" <<'PY' || fail "could not plan the clicks with the headless game"
import json, subprocess, sys

game, work, height, level, levels = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), sys.argv[5]

def run(script):
    out = subprocess.run([game, "--headless", "--screen", f"540x{height}", "--levels", levels], input=script,
                         capture_output=True, text=True, check=True).stdout
    return [json.loads(line) for line in out.splitlines() if line.strip()]

def x_point(screen):
    return f"{round(screen[0])} {round(height - screen[1])}"

start = f"frames 1\nload {level}\nwait 3\n"
d = run(start + "dump\n")[-1]
cell = next(c["screen"] for c in d["cells"] if c["index"] == [0, 0])
tapped = run(start + "tap-cell 0 0\nwait 8\ndump\npress pause\nframes 1\ndump\n")
with open(f"{work}/clicks.txt", "w") as f:
    f.write("\n".join([x_point(cell), x_point(tapped[0]["buttons"]["undo"]), x_point(d["buttons"]["pause"]),
                       x_point(tapped[1]["buttons"]["copy"])]) + "\n")
PY
{ read -r cx cy; read -r ux uy; read -r px py; read -r kx ky; } < "$work/clicks.txt"

# The taps of the level in play, as the store keeps its replay.
kept_taps() {
  python3 - "$work/store.txt" <<'PY'
import sys
values = {}
for line in open(sys.argv[1]):
    parts = line.split()
    if len(parts) == 2 and parts[1].lstrip("-").isdigit():
        values[parts[0]] = int(parts[1])
text, n = b"", 0
while f"RESUME_{n}" in values:
    text += (values[f"RESUME_{n}"] & 0xFFFFFFFF).to_bytes(4, "little")
    n += 1
text = text[: values.get("RESUME_LENGTH", 0)].decode()
lines = text.splitlines()
taps = [l for l in lines if l.startswith("t ")]
end = int(lines[-1].split()[1]) if lines and lines[-1].startswith("end ") else -1
# Kept at rest: the record goes on well past its last tap.
rested = bool(taps) and end > int(taps[-1].split()[1]) + 30
print(f"{len(taps)} {'rest' if rested else 'moving'}")
PY
}
kept_is() { [[ "$(kept_taps 2>/dev/null)" == "$1" ]]; }
click() { xdotool mousemove "$1" "$2" click 1; }

# ---- The window ----
printf 'grainfall-store 2\nLEVEL_INDEX %d\nLEVEL_MAX %d\nend\n' "$LEVEL" "$LEVEL" > "$work/store.txt"
start_game --window "${W}x${H}" --store "$work/store.txt" --levels "$levels"
sleep 3  # the intro

click "$cx" "$cy"
wait_for 20 kept_is "1 rest" || fail "the tap at rest was not kept in the store (it has: $(kept_taps))"
say "a click on a tile: the level in play is kept at its rest"

click "$ux" "$uy"
wait_for 10 grep -q '^LEVEL_AIDS 1$' "$work/store.txt" || fail "the undo button took nothing back"
kept_is "0 rest" || kept_is "0 moving" || [[ -z "$(grep '^RESUME_LENGTH' "$work/store.txt")" ]] ||
  fail "after the undo the store still keeps the tap ($(kept_taps))"
say "a click on the undo button takes the tap back"

sleep 1
click "$cx" "$cy"
wait_for 20 kept_is "1 rest" || fail "the tap after the undo was not kept"
click "$px" "$py"
sleep 1
click "$kx" "$ky"
copied() { xclip -o -selection clipboard > "$work/replay.txt" 2>/dev/null && grep -q '^grainfall-replay 1$' "$work/replay.txt"; }
wait_for 10 copied || fail "\"Copy replay\" put no replay on the clipboard"
grep -q '^t [0-9]* 0 0 r$' "$work/replay.txt" || fail "the copied replay has not the tap: $(head -c 400 "$work/replay.txt")"
dump="$("$build/grainfall" --headless --levels "$levels" --replay "$work/replay.txt" 2>"$work/replay.err")" ||
  fail "the copied replay did not play: $(cat "$work/replay.err")"
[[ "$dump" == *'"isPause":true'* && "$dump" == *'"state":"placed"'* ]] ||
  fail "the copied replay did not play back to the tap's rest in the pause"
say "\"Copy replay\" puts the replay on the clipboard, and it plays back"
close_game
say "passed"
