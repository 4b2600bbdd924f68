#!/usr/bin/env bash
# Runs every benchmark program of a build (build/release by default) briefly,
# to prove that each runs whole and exits cleanly; the figures are not kept.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/release}"
status=0
for bench in "$build"/bench_*; do
  [[ -x "$bench" && ! -d "$bench" ]] || continue
  [[ "$bench" == *.sh ]] && continue
  if "$bench" --benchmark_min_time=0.01 >/dev/null 2>"$build/$(basename "$bench").err"; then
    echo "$(basename "$bench"): ran whole"
  else
    echo "$(basename "$bench") failed (exit $?):"; tail -20 "$build/$(basename "$bench").err"; status=1
  fi
done
exit "$status"
