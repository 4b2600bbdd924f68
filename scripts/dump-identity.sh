#!/usr/bin/env bash
# Holds a change that must not alter the game to the same dumps, bit for bit:
# records the driver's dumps on a fixed set of scripts with one build, so that
# a second build's record can be compared with it.
#
#   scripts/dump-identity.sh record BUILD_DIR OUT_DIR
#   scripts/dump-identity.sh compare OUT_A OUT_B
#
# The scripts: every shipped level's solution (from BUILD_DIR's solver, kept
# beside the dumps so that a change in the solver shows too) with a dump after
# each tap, at the default frame time and at 0.05 s; and seeded random play
# (taps, drags, pinches, waits, pauses) on the pack and on the 64 x 64 board,
# whose dumps are kept as one hash a line (each is most of a megabyte).
# IDENTITY_JOBS scripts run at once (default: the machine's cores).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

record() {
  local build=$1 out=$2
  local game="$build/grainfall" author="$build/grainfall-author" play="$build/grainfall-random-play"
  local levels="$root/assets/levels/levels.json" big="$root/bench/data/levels-64x64.json"
  mkdir -p "$out/scripts"
  local count
  count=$(python3 -c 'import json,sys; print(len(json.load(open(sys.argv[1]))["levels"]))' "$levels")
  export game author play levels big out
  seq 0 $((count - 1)) | xargs -P "${IDENTITY_JOBS:-$(nproc)}" -I{} bash -c '
    i={}; n=$(printf "%03d" $((i + 1)))
    "$author" solve "$levels" --level "$i" > "$out/scripts/level-$n.txt" 2>&1 || exit 255
    # A dump after every tap, and one at the end.
    sed "/^tap-cell /a dump" "$out/scripts/level-$n.txt" > "$out/scripts/level-$n.run"
    echo "wait 3" >> "$out/scripts/level-$n.run"; echo dump >> "$out/scripts/level-$n.run"
    "$game" --headless --levels "$levels" --script "$out/scripts/level-$n.run" > "$out/level-$n.json"
    "$game" --headless --levels "$levels" --dt 0.05 --script "$out/scripts/level-$n.run" \
      > "$out/level-$n-dt0.05.json"'
  # Random play: a dump every 25 lines of its script and one at its end.
  printf '%s\n' "pack 1 20000" "pack 2 20000" "pack 3 20000" "pack 4 20000" \
      "big 1 3000" "big 2 3000" "big 3 3000" |
    xargs -P "${IDENTITY_JOBS:-$(nproc)}" -L 1 bash -c '
    list=$0 seed=$1 frames=$2
    file=$levels; [ "$list" = big ] && file=$big
    name="random-$list-$seed"
    "$play" --seed "$seed" --frames "$frames" --levels "$file" --script "$out/scripts/$name.txt" > /dev/null
    awk "{ print } NR % 25 == 0 { print \"dump\" } END { print \"dump\" }" \
      "$out/scripts/$name.txt" > "$out/scripts/$name.run"
    "$game" --headless --levels "$file" --seed "$seed" --script "$out/scripts/$name.run" |
      python3 -c "import hashlib, sys; [print(hashlib.sha256(l.encode()).hexdigest()) for l in sys.stdin]" \
      > "$out/$name.json"'
  echo "recorded $(ls "$out"/*.json | wc -l) runs in $out"
}

compare() {
  local a=$1 b=$2 status=0 f
  for f in "$a"/*.json "$a"/scripts/*.txt; do
    local rel=${f#"$a"/}
    if [ ! -f "$b/$rel" ]; then echo "$rel: missing in $b"; status=1; continue; fi
    if ! cmp -s "$f" "$b/$rel"; then
      local line
      # cmp fails on a difference, which must not end the script unreported.
      line=$(cmp "$f" "$b/$rel" | sed -n 's/.* line \([0-9]*\).*/\1/p' || true)
      echo "$rel: differs from dump line ${line:-?}"
      status=1
    fi
  done
  [ "$status" = 0 ] && echo "the same dumps, bit for bit ($(ls "$a"/*.json | wc -l) runs)"
  return "$status"
}

case "${1:-}" in
  record) [ $# = 3 ] || { echo "usage: $0 record BUILD_DIR OUT_DIR" >&2; exit 2; }; record "$2" "$3" ;;
  compare) [ $# = 3 ] || { echo "usage: $0 compare OUT_A OUT_B" >&2; exit 2; }; compare "$2" "$3" ;;
  *) echo "usage: $0 record BUILD_DIR OUT_DIR | compare OUT_A OUT_B" >&2; exit 2 ;;
esac
