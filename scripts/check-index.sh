#!/bin/sh
# Checks that every source file over 400 lines opens with an index of its
# sections: a comment among its first lines that says "Sections", with each
# section opening on a "---- Name" line further down. Lists each file that
# has none.
#
#   scripts/check-index.sh [ROOT]
set -eu
root=${1:-"$(cd "$(dirname "$0")/.." && pwd)"}
cd "$root"
failed=0
for file in $(find . \( -path './build*' -o -path ./.git -o -path ./assets -o -path ./tests/data \
                        -o -path ./bench/data -o -name node_modules \) -prune -o -type f \
                     \( -name '*.h' -o -name '*.cpp' -o -name '*.cc' -o -name '*.py' -o -name '*.sh' \
                        -o -name '*.js' -o -name '*.mjs' \) -print | sort); do
  lines=$(wc -l < "$file")
  [ "$lines" -gt 400 ] || continue
  if ! head -n 30 "$file" | grep -q 'Sections' || ! grep -q -- '---- ' "$file"; then
    echo "check-index: ${file#./}: $lines lines and no index of its sections at the top" >&2
    failed=1
  fi
done
[ "$failed" -eq 0 ] || exit 1
echo "check-index: ok"
