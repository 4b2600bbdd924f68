#!/usr/bin/env bash
# Kills the game with SIGKILL at random moments while it saves, again and
# again, and checks after each kill that the save file reads as one whole
# content the game wrote (or is still missing), that nothing was set aside as
# damaged, that the game starts on it at the stored level, and that the
# temporary files of killed writers do not pile up: the next start clears
# them.
# Usage: scripts/kill-saves.sh [BUILD_DIR] [KILLS] [SEED]
set -euo pipefail
cd "$(dirname "$0")/.."
game="${1:-build/release}/grainfall"
kills="${2:-100}"
RANDOM="${3:-1}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
store="$work/store.txt"

# Nothing but saves: every load stores the level index, each a new content.
for ((i = 0; i < 4000; ++i)); do echo "load $((i % 7))"; done >"$work/saves.txt"

byKills=0
fail() { echo "kill-saves: kill $1: $2" >&2; exit 1; }

for ((kill = 1; kill <= kills; ++kill)); do
  "$game" --headless --store "$store" --script "$work/saves.txt" >/dev/null 2>"$work/err" &
  pid=$!
  # Once the saves have begun (a save puts a new file in place), at a random
  # moment among them.
  before="$(stat -c %i "$store" 2>/dev/null || echo none)"
  for ((wait = 0; wait < 500; ++wait)); do
    [[ "$(stat -c %i "$store" 2>/dev/null || echo none)" != "$before" ]] && break
    sleep 0.01
  done
  sleep "0.$(printf '%03d' $((RANDOM % 100)))"
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  [[ -s "$work/err" ]] && fail "$kill" "the game said: $(head -3 "$work/err")"
  if [[ -e "$store" ]]; then
    content="$(cat "$store"; echo x)"
    # The level last played and, once stored, the furthest reached.
    [[ "$content" =~ ^grainfall-store\ 2$'\n'LEVEL_INDEX\ [0-6]$'\n'(LEVEL_MAX\ [0-6]$'\n')?end$'\n'x$ ]] ||
      fail "$kill" "the save file is not a whole content: $(head -c 200 "$store" | od -c | head -5)"
  fi
  compgen -G "$store.damaged*" >/dev/null && fail "$kill" "a save file was set aside as damaged"
  byKills=$((byKills + $(compgen -G "$store.tmp*" | wc -l || true)))
  expected="$(sed -n 's/^LEVEL_INDEX //p' "$store" 2>/dev/null || true)"
  dump="$(printf 'frames 1\ndump\n' | "$game" --headless --store "$store" 2>"$work/err")" ||
    fail "$kill" "the game did not start on the save file: $(head -3 "$work/err")"
  [[ -s "$work/err" ]] && fail "$kill" "the game said on start: $(head -3 "$work/err")"
  [[ "$dump" == *"\"levelIndex\":${expected:-0},"* ]] ||
    fail "$kill" "the game started on another level than the stored ${expected:-0}"
  left="$(compgen -G "$store.tmp*" | wc -l || true)"
  ((left == 0)) || fail "$kill" "the game started and left $left temporary files of killed writers"
done
echo "kill-saves: $kills kills during saves, every save file whole ($byKills temporary files left by kills, each cleared by the next start; none read)"
