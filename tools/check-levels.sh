#!/bin/sh
# Proves the shipped level pack: every level validates, the solver wins it on
# the game, and its solution, replayed through the headless driver, reaches
# the win window. Any level that fails one of the three fails the run.
#
#   tools/check-levels.sh [BUILD_DIR] [LEVEL_LIST]
#
# BUILD_DIR holds grainfall and grainfall-author (default build/release).
# The win is read from the driver's dump: `shown.win`, the win window (or
# `shown.ending`, which takes its place after the last level). A
# driver whose dump has no win window yet is read by the tray instead: play
# over (`isGame` false), every form filled and none left in the queue.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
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
"$author" validate "$levels" > "$work/validate.txt" || {
  cat "$work/validate.txt"
  echo "check-levels: validation failed" >&2
  exit 1
}
grep -v ': ok$' "$work/validate.txt" || true

count=$(python3 -c 'import json,sys; print(len(json.load(open(sys.argv[1]))["levels"]))' "$levels")
failed=0
i=0
while [ "$i" -lt "$count" ]; do
  n=$((i + 1))
  script="$work/level-$n.txt"
  if ! "$author" solve "$levels" --level "$i" > "$script" 2> "$work/solve-$n.err"; then
    echo "level $n: not solved: $(cat "$work/solve-$n.err")" >&2
    failed=$((failed + 1))
    i=$n
    continue
  fi
  echo dump >> "$script"
  if ! "$game" --headless --levels "$levels" --script "$script" > "$work/dump-$n.json" 2> "$work/replay-$n.err"; then
    echo "level $n: the driver refused the solution: $(cat "$work/replay-$n.err")" >&2
    failed=$((failed + 1))
    i=$n
    continue
  fi
  if verdict=$(python3 - "$work/dump-$n.json" "$i" <<'EOF'
import json, sys
lines = [l for l in open(sys.argv[1]) if l.strip()]
if not lines:
    sys.exit("no dump")
d = json.loads(lines[-1])
if d.get("levelIndex") != int(sys.argv[2]):
    sys.exit("the driver played level %s" % d.get("levelIndex"))
shown = d.get("shown", {})
if "win" in shown:
    # After the last level the ending takes the win window's place.
    if not (shown["win"] or shown.get("ending")):
        sys.exit("no win window (isGame %s, lose window %s)" % (d.get("isGame"), shown.get("lose")))
    print("win window shown")
elif "forms" in d and "queue" in d:
    if d.get("isGame") or d["forms"] or d["queue"]:
        sys.exit("not won: isGame %s, %d forms shown, %d queued" % (d.get("isGame"), len(d["forms"]), d["queue"]))
    print("won by the tray (no win window in this driver)")
else:
    sys.exit("the dump shows neither the win window nor the tray")
EOF
  ); then
    taps=$(grep -c '^tap-cell' "$script" || true)
    echo "level $n: ok, $taps taps, $verdict"
  else
    echo "level $n: the replay did not win: $verdict" >&2
    failed=$((failed + 1))
  fi
  i=$n
done

if [ "$failed" -ne 0 ]; then
  echo "check-levels: $failed of $count levels failed" >&2
  exit 1
fi
echo "check-levels: all $count levels validated, solved and won on replay"
