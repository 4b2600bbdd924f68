#!/usr/bin/env bash
# grainfall-author play: the game's window opens on a designer's list at the
# level asked for, restarts the level from its board file when the file is
# saved (the window shows the change), keeps the level when the saved file
# does not read, and leaves the player's own save file alone.
# Usage: tests/window/author-play.test.sh [BUILD_DIR]
set -euo pipefail
source "$(dirname "$0")/common.sh"
in_screen 540 960
begin
author_pid=
# The processes whose parent is $1, from /proc (no procps on a bare machine).
children() {
  local stat
  for stat in /proc/[0-9]*/stat; do
    read -r pid _ _ ppid _ 2>/dev/null <"$stat" || continue
    [[ "$ppid" == "$1" ]] && echo "$pid"
  done
  return 0
}
cleanup() {
  if [[ -n "$author_pid" ]]; then
    for child in $(children "$author_pid"); do kill -KILL "$child" 2>/dev/null || true; done
    kill -KILL "$author_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
  return 0
}
shot() { import -window root "$work/$1.png" 2>/dev/null; }
# Two screenshots a second apart that agree: the intro has settled.
settled() {
  shot "$1" && sleep 1 && shot "$1-again" &&
    [[ "$(compare -metric AE "$work/$1.png" "$work/$1-again.png" null: 2>&1 || true)" == 0 ]]
}
differs() {
  local ae
  ae="$(compare -metric AE "$work/$1.png" "$work/$2.png" null: 2>&1 || true)"
  [[ "$ae" =~ ^[0-9]+$ ]] && ((ae > 1000))
}

mkdir -p "$work/home" "$work/my levels"
cp "$root/assets/levels/boards/level-001.json" "$work/my levels/first.json"
cp "$root/assets/levels/boards/level-002.json" "$work/my levels/second.json"
tray='"formsPosition": [0, -6.6, 0], "bufferPosition": [0, -4.2, 0]'
echo "{ \"levels\": [ { \"board\": \"first.json\", $tray }, { \"board\": \"second.json\", $tray } ] }" \
  >"$work/my levels/list.json"

HOME="$work/home" XDG_DATA_HOME="$work/home/data" SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw" \
  "$build/grainfall-author" play "$work/my levels/list.json" --level 1 >/dev/null 2>"$work/err" &
author_pid=$!
wait_for 60 settled before || fail "the window did not settle within a minute"

# The board, smaller: saved the way an editor does, whole.
python3 - "$work/my levels/second.json" <<'PY'
import json, os, sys
path = sys.argv[1]
board = json.load(open(path))
board["scale"] = 0.6
open(path + ".new", "w").write(json.dumps(board))
os.replace(path + ".new", path)
PY
reloaded() { grep -q "^grainfall: reloaded level 2 from .*list.json$" "$work/err"; }
wait_for 30 reloaded || fail "no reload of level 2 within 30 s of its board being saved"
wait_for 30 settled after || fail "the window did not settle after the reload"
differs before after || fail "the window looks the same after the board was saved smaller"

# A file saved half written: the level stays as it was.
echo '{ "width": ' >"$work/my levels/second.json"
kept() { grep -q "^grainfall: kept the level as it was: .*second.json" "$work/err"; }
wait_for 30 kept || fail "a board that does not read was not reported"
shot kept
differs after kept && fail "the window changed on a board that does not read"

[[ -z "$(ls -A "$work/home")" ]] || fail "play wrote into the player's home: $(ls -R "$work/home")"
game_pid="$(children "$author_pid")"
[[ -n "$game_pid" ]] || fail "no game under grainfall-author play"
kill -TERM "$game_pid"
status=0
wait "$author_pid" || status=$?
author_pid=
((status == 0)) || fail "play exited with $status when the window was closed"
echo "author-play.test: passed"
