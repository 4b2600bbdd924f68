#!/bin/sh
# Less motion changes only the look: levels' solutions, and a spray of taps
# over the board, played with the switch off and on, fill the same slots in
# the same order and end in the same board, tray, queue and result.
#   reduced-motion-rules.test.sh ROOT BUILD_DIR
set -eu
root=$1 build=$2
levels="$root/assets/levels/levels.json"
work=$(mktemp -d "${TMPDIR:-/tmp}/reduced-motion.$$.XXXXXX")
trap 'rm -rf "$work"' EXIT

# The rules' part of a dump, one line a dump. Which slot each cell took,
# the queue and the result count at every dump; while sand is still on its
# way a lid may close a frame or two apart (a tap in the intro pours from
# where the board stands, as after any zoom of the player's), so the lids
# and the sand's cells (gone once their form is full) count once all has
# settled, at the last dump.
rules() {
  python3 -c '
import json, sys
dumps = [json.loads(line) for line in sys.stdin]
for i, d in enumerate(dumps):
    settled = i == len(dumps) - 1
    slot = lambda s: [s.get("colorId"), s["occupied"]] + ([s["closed"]] if settled else [])
    print(json.dumps({
        "level": d["levelIndex"], "isGame": d["isGame"],
        "result": [d["shown"]["win"], d["shown"]["lose"], d["shown"]["noMovesLeft"], d["shown"]["ending"]],
        "board": [[c["index"], c["colorId"], c["direction"], c["state"]] for c in d["cells"]
                  if settled or c["state"] in ("idle", "moving")],
        "forms": [[slot(s) for s in f["slots"]] for f in d["forms"]],
        "queue": d["queue"], "buffer": [slot(s) for s in d["buffer"]],
    }, sort_keys=True))'
}

compare() {  # NAME SCRIPT
  # A tap on a cell already gone is an error line, and the run goes on.
  "$build/grainfall" --headless --levels "$levels" --script "$2" 2>/dev/null | rules > "$work/$1.off"
  "$build/grainfall" --headless --reduced-motion --levels "$levels" --script "$2" 2>/dev/null | rules > "$work/$1.on"
  grep -q . "$work/$1.off" || { echo "$1: no dump"; exit 1; }
  if ! cmp -s "$work/$1.off" "$work/$1.on"; then
    echo "$1: reduced motion changed the rules' state:"
    diff "$work/$1.off" "$work/$1.on" | head -20
    exit 1
  fi
}

# The switch is on for the runs that ask for it, by option or environment.
asks() { printf 'frames 2\ndump\n' | "$@" | grep -o '"reducedMotion":[a-z]*'; }
[ "$(asks "$build/grainfall" --headless)" = '"reducedMotion":false' ] || { echo "on without being asked"; exit 1; }
[ "$(asks "$build/grainfall" --headless --reduced-motion)" = '"reducedMotion":true' ] || { echo "--reduced-motion is not on"; exit 1; }
[ "$(GRAINFALL_REDUCED_MOTION=1 asks "$build/grainfall" --headless)" = '"reducedMotion":true' ] ||
  { echo "GRAINFALL_REDUCED_MOTION=1 is not on"; exit 1; }

# Solutions, a dump after every tap and at the end.
for level in 0 1 3 6 10 20 45 90; do
  "$build/grainfall-author" solve "$levels" --level "$level" | sed 's/^\(tap-cell .*\)$/\1\ndump/' > "$work/solve-$level.txt"
  printf 'wait 6\ndump\n' >> "$work/solve-$level.txt"
  grep -q "^tap-cell" "$work/solve-$level.txt" || { echo "level $level: no solution to play"; exit 1; }
  compare "solution-$level" "$work/solve-$level.txt"
  grep -q '"result": \[true' "$work/solution-$level.off" || { echo "level $level: the solution did not win"; exit 1; }
done

# Taps on cells (a tap on the screen finds another cell while the board
# stands elsewhere), quickly one after the other, some while the intro
# still runs, some on cells already gone: wins and losses alike.
for level in 2 5 30; do
  {
    echo "load $level"
    echo "frames 40"
    i=0
    for n in 3 7 1 6 0 4 2 5 3 1 6 2 0 5 4 7 2 3 1 0 6 4; do
      echo "tap-cell $n $(( (n * 5 + i) % 8 ))"
      echo "frames $(( 5 + n * 3 ))"
      i=$((i + 1))
      [ $((i % 4)) -eq 0 ] && echo dump
    done
    echo "wait 8"
    echo dump
  } > "$work/taps-$level.txt"
  compare "taps-$level" "$work/taps-$level.txt"
done
echo "reduced motion: the same rules' state in $(cat "$work"/*.off | wc -l) dumps"
