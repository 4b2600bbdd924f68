#!/bin/sh
# Proves the shipped level pack: every level validates; the solver wins it
# on the game, and its solution, replayed through the headless driver,
# reaches the win window (or the ending, which takes its place after the
# last level); its board fits the screen; and every level that offers the
# hint is won by a player who only taps where it points. Any level that
# fails one of these fails the run.
#
#   tools/check-levels.sh [BUILD_DIR] [LEVEL_LIST]
#
# BUILD_DIR holds grainfall and grainfall-author (default build/release).
# CHECK_JOBS levels are checked at once (default: the machine's cores).
#
# `validate` lays each level out as the game does on a tall phone
# (1170 x 2532), the reference 1080 x 1920 and a 3:4 tablet (1620 x 2160):
# its forms and buffer must show whole, clear of the top bar, the slider and
# one another, and its board clear of them once the intro has run (a board
# the player must zoom out to see is a warning, outside the lessons below).
#
# The fit is also read from the driver's dump at 1080 x 1920: at the end of the
# intro every cell, a whole cell wide, lies inside the layout's board area
# (below the top bar's buttons and label, above the tray's form and buffer
# slots) and clear of the zoom slider; and the board stands where it stood
# at the intro's first frame (the zoom scales it about its own centre, so
# anything else is the clamp pulling it). The lessons of dragging, the
# slider and pinching (levels 9, 13, 14) may start larger; fully zoomed
# out, their board fits the same area; so may any level from 25 on, which
# must then fit fully zoomed out on all three screens.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)

if [ "${1:-}" = "--one" ]; then
  # One level: --one INDEX AUTHOR GAME LEVELS WORK
  i=$2 author=$3 game=$4 levels=$5 work=$6
  n=$((i + 1))
  # A failure's reason goes on the level's own line of the report.
  fail() {
    echo "level $n: FAILED: $(printf '%s' "$*" | tr '\n' ' ' | sed 's/  */ /g; s/ $//')"
    exit 1
  }
  if ! "$author" validate "$levels" --level "$i" > "$work/validate-$n.txt" 2>&1; then
    fail "not valid: $( (grep ': error: ' "$work/validate-$n.txt" || cat "$work/validate-$n.txt") |
      sed 's/^level [0-9]* ([^)]*): error: //; s/$/;/')"
  fi
  script="$work/level-$n.txt"
  if ! "$author" solve "$levels" --level "$i" > "$script" 2> "$work/solve-$n.err"; then
    fail "not solved: $(cat "$work/solve-$n.err")"
  fi
  echo dump >> "$script"
  if ! "$game" --headless --levels "$levels" --script "$script" > "$work/dump-$n.json" 2> "$work/replay-$n.err"; then
    fail "the driver refused the solution: $(cat "$work/replay-$n.err")"
  fi
  {
    echo "frames 1"
    [ "$i" -gt 0 ] && echo "load $i"
    echo "frames 1"
    echo "dump"
    echo "wait 0.6"
    echo "frames 2"
    echo "dump"
    echo "wait 2.6"
    echo "dump"
    # Fully zoomed out: the slider stops at its least value.
    echo "slider 0"
    echo "wait 0.5"
    echo "dump"
  } > "$work/fit-$n.txt"
  for screen in 1080x1920 1170x2532 1620x2160; do
    if ! "$game" --headless --levels "$levels" --screen "$screen" --script "$work/fit-$n.txt" \
        > "$work/fit-$n-$screen.json" 2> "$work/fit-$n.err"; then
      fail "the driver refused the fit script on $screen: $(cat "$work/fit-$n.err")"
    fi
  done
  if verdict=$(python3 - "$work/dump-$n.json" "$work/fit-$n-1080x1920.json" "$i" \
      "$work/fit-$n-1170x2532.json" "$work/fit-$n-1620x2160.json" <<'EOF'
import json, sys

index = int(sys.argv[3])
lines = [l for l in open(sys.argv[1]) if l.strip()]
if not lines:
    sys.exit("no dump")
d = json.loads(lines[-1])
if d.get("levelIndex") != index:
    sys.exit("the driver played level %s" % d.get("levelIndex"))
shown = d.get("shown", {})
if not (shown.get("win") or shown.get("ending")):
    sys.exit("the replay did not win: no win window (isGame %s, lose window %s)"
             % (d.get("isGame"), d.get("shown", {}).get("lose")))

fit = [json.loads(l) for l in open(sys.argv[2]) if l.strip()]
first, zooming, done = fit[0], fit[1], fit[2]
for name, later in (("as the zoom starts", zooming), ("at the end of the intro", done)):
    for axis in ("x", "y"):
        if abs(later["map"][axis] - first["map"][axis]) > 1e-3:
            sys.exit("the board moves %s: map %s from %.3f to %.3f" % (name, axis, first["map"][axis], later["map"][axis]))


def box(r):
    return (r[0] - r[2] / 2, r[1] - r[3] / 2, r[0] + r[2] / 2, r[1] + r[3] / 2)


class Misfit(Exception):
    pass


def check_fit(dump, when):
    cell_pixels = unit_pixels(dump)
    slot_half = cell_pixels * 0.92 / 2  # a slot is 0.92 of a world unit
    layout = dump.get("layout")
    if not layout:
        raise Misfit("the dump has no layout")
    left, bottom, right, top = box(layout["board"])
    # Above every slot of the tray: its form slots and its buffer.
    for slot in [s for f in dump["forms"] for s in f["slots"]] + dump["buffer"]:
        if "screen" not in slot:
            raise Misfit("the dump gives no screen position for a tray slot")
    cells = [c for c in dump["cells"] if c["state"] == "idle"]
    if not cells:
        raise Misfit("no cells on the board")
    half = dump["map"]["scale"] * cell_pixels / 2
    slider = box(dump["slider"]["rect"]) if "rect" in dump.get("slider", {}) else None
    slots = [s["screen"][1] for f in dump["forms"] for s in f["slots"]] + [s["screen"][1] for s in dump["buffer"]]
    floor = max([bottom] + [y + slot_half for y in slots])
    for c in cells:
        x, y = c["screen"]
        where = "%s %s at (%.0f, %.0f) %s" % (c["name"], c["index"], x, y, when)
        if x - half < left or x + half > right or y + half > top:
            raise Misfit("%s: out of the board's area %s" % (where, [round(v) for v in (left, bottom, right, top)]))
        if y - half < floor:
            raise Misfit("%s: reaches down to the tray (its slots reach up to %.0f)" % (where, floor))
        if slider and x + half > slider[0] and x - half < slider[2] and y + half > slider[1] and y - half < slider[3]:
            raise Misfit("%s: under the zoom slider %s" % (where, [round(v) for v in slider]))
    return len(cells)


def unit_pixels(dump):
    """One world unit in screen pixels at map scale 1, from two cells a
    column apart."""
    cells = dump["cells"]
    for a in cells:
        for b in cells:
            if a["index"][1] == b["index"][1] and b["index"][0] - a["index"][0] == 1 and a["state"] == b["state"] == "idle":
                return (b["screen"][0] - a["screen"][0]) / dump["map"]["scale"]
    return 100.0


def fail(e):
    sys.exit(str(e))


# The lessons of the camera start larger than the view, and so may any level
# from 25 on: those must fit whole fully zoomed out on every screen shape.
try:
    if index in (8, 12, 13):
        raise Misfit("a camera lesson")
    count = check_fit(done, "at the end of the intro")
    print("win window shown; fits after the intro (%d cells)" % count)
except Misfit as e:
    if index not in (8, 12, 13) and index < 24:
        fail(e)
    try:
        count = check_fit(fit[3], "fully zoomed out on 1080x1920")
        for name, path in (("1170x2532", sys.argv[4]), ("1620x2160", sys.argv[5])):
            other = [json.loads(l) for l in open(path) if l.strip()]
            check_fit(other[3], "fully zoomed out on " + name)
    except Misfit as again:
        fail(again)
    print("win window shown; needs the camera, fits fully zoomed out on three screens (%d cells)" % count)
EOF
  2>&1); then
    taps=$(grep -c '^tap-cell' "$script" || true)
  else
    fail "$verdict"
  fi
  # A player who only taps where the hint points wins it, if it offers the hint.
  if ! "$author" hint-play "$levels" --level "$i" > "$work/hints-$n.txt" 2> "$work/hints-$n.err"; then
    fail "$(cat "$work/hints-$n.err")"
  fi
  hints=$(sed -n 's/.*: won by its hints, \([0-9]*\) presses.*/, won by \1 hints/p' "$work/hints-$n.txt")
  echo "level $n: ok, $taps taps, $verdict$hints"
  exit 0
fi

build=${1:-"$root/build/release"}
levels=${2:-"$root/assets/levels/levels.json"}
author="$build/grainfall-author"
game="$build/grainfall"
for tool in "$author" "$game"; do
  [ -x "$tool" ] || { echo "check-levels: $tool is not built" >&2; exit 2; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "check-levels: validate $levels"
# Warnings here; a level with errors fails on its own line below.
"$author" validate "$levels" > "$work/validate.txt" 2>&1 || true
grep -v ': ok$' "$work/validate.txt" || true

count=$(python3 -c 'import json,sys; print(len(json.load(open(sys.argv[1]))["levels"]))' "$levels")
jobs=${CHECK_JOBS:-$(nproc 2>/dev/null || echo 2)}
seq 0 $((count - 1)) | xargs -P "$jobs" -I{} sh -c \
  '"$0" --one "$1" "$2" "$3" "$4" "$5" || echo "$1" >> "$5/failed"' \
  "$0" {} "$author" "$game" "$levels" "$work" > "$work/report.txt" || true
sort -t' ' -k2 -n "$work/report.txt"

failed=0
[ -f "$work/failed" ] && failed=$(wc -l < "$work/failed")

if [ "$failed" -ne 0 ]; then
  echo "check-levels: $failed of $count levels failed" >&2
  exit 1
fi
echo "check-levels: all $count levels validated, solved, won on replay and by their hints, and fitted to the screen"
