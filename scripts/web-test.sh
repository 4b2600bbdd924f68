#!/usr/bin/env bash
# Builds the web build and plays it in the system's Chromium at a phone's
# viewport (tests/web): needs the release build's designer tool, whose
# solver gives the winning taps of level 1.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh web browser
scripts/web.sh
cmake --build --preset release -j 6 --target grainfall-author >/dev/null
# playwright-core only, pinned by the lock file; it drives the system's
# browser and downloads none of its own.
(cd tests/web && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
node --test tests/web/
