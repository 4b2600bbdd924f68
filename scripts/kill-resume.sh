#!/usr/bin/env bash
# Kills the game with SIGKILL at random moments while it plays a level (each
# tap and each rest writes the level in play to the store), again and again,
# and checks after each kill that the next start resumes it: the save file
# is whole, nothing is set aside as damaged, the game says nothing of a
# record it could not read, it starts on the stored level, and the level it
# resumes is the one kept (the record it writes back is the one it read).
# Usage: scripts/kill-resume.sh [BUILD_DIR] [KILLS] [SEED]
set -euo pipefail
cd "$(dirname "$0")/.."
game="${1:-build/release}/grainfall"
kills="${2:-100}"
RANDOM="${3:-1}"
levels="tests/data/history/levels.json"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
store="$work/store.txt"

# Level 8 of the fixture, played over and over: taps at rest and in motion,
# a pause, and a restart from the pause window before the last tap.
{
  printf 'frames 1\nload 7\n'
  for ((i = 0; i < 300; ++i)); do
    printf 'wait 3\ntap-cell 0 0\nwait 0.6\ntap-cell 1 0\nwait 3\npress pause\nwait 0.2\npress resume\n'
    printf 'tap-cell 2 2\nframes 12\nwait 3\npress pause\npress restart\n'
  done
} >"$work/play.txt"

kept() { grep '^RESUME_' "$store" 2>/dev/null || true; }
fail() { echo "kill-resume: kill $1: $2" >&2; exit 1; }
resumed=0

for ((kill = 1; kill <= kills; ++kill)); do
  rm -f "$store"
  "$game" --headless --levels "$levels" --store "$store" --script "$work/play.txt" >/dev/null 2>"$work/err" &
  pid=$!
  for ((wait = 0; wait < 500; ++wait)); do
    [[ -n "$(kept)" ]] && break
    sleep 0.01
  done
  sleep "0.$(printf '%03d' $((RANDOM % 400)))"
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  [[ -s "$work/err" ]] && fail "$kill" "the game said: $(head -3 "$work/err")"
  [[ "$(tail -1 "$store")" == "end" ]] || fail "$kill" "the save file is not whole"
  before="$(kept)"
  dump="$(printf 'frames 1\ndump\n' | "$game" --headless --levels "$levels" --store "$store" 2>"$work/err")" ||
    fail "$kill" "the game did not start on the save file: $(head -3 "$work/err")"
  [[ -s "$work/err" ]] && fail "$kill" "the game said on start: $(head -3 "$work/err")"
  compgen -G "$store.damaged*" >/dev/null && fail "$kill" "a save file was set aside as damaged"
  [[ "$dump" == *'"levelIndex":7,'* ]] || fail "$kill" "the game started on another level than the stored 8"
  [[ "$(kept)" == "$before" ]] || fail "$kill" "the resumed level is not the one kept"
  [[ -n "$before" ]] && resumed=$((resumed + 1))
done
echo "kill-resume: $kills kills while playing, every save file whole and every level in play resumed as kept ($resumed of them in mid-level)"
