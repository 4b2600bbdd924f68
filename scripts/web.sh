#!/usr/bin/env bash
# Builds the game for phones' browsers into build/web/ with Debian's
# Emscripten: the page, its script and WebAssembly, the level pack and the
# font packed in (only the glyphs of the game's texts: scripts/web-font.py),
# the sound device's processor, the manifest, the icons and the service
# worker, marked with the build (scripts/web-stamp.py). --serve then serves
# build/web/ on 127.0.0.1, compressed, and prints the address. --bench
# builds build/web-bench/ instead: the same game with the benchmarks' 64 x 64
# board as one level more after the shipped ones, for bench/web/figures.mjs.
set -euo pipefail
cd "$(dirname "$0")/.."
serve=0
bench=0
port="${PORT:-8080}"
for arg in "$@"; do
  case "$arg" in
    --serve) serve=1 ;;
    --bench) bench=1 ;;
    *) echo "usage: scripts/web.sh [--serve] [--bench]" >&2; exit 2 ;;
  esac
done

scripts/deps.sh web
# Debian's emcc runs its tools on the system node and finds their modules here.
export NODE_PATH=/usr/share/nodejs

font=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
obj=build/web-obj
out=build/web
[ "$bench" = 1 ] && out=build/web-bench
mkdir -p "$obj/pack" "$out"
# The pack: what the game reads at /assets in the browser.
rm -rf "$obj/pack"
mkdir -p "$obj/pack/levels"
cp assets/colors.json "$obj/pack/"
cp assets/levels/levels.json "$obj/pack/levels/"
cp -r assets/levels/boards "$obj/pack/levels/"
if [ "$bench" = 1 ]; then
  cp bench/data/board-64x64.json "$obj/pack/levels/boards/bench-64x64.json"
  /usr/bin/python3 - "$obj/pack/levels/levels.json" bench/data/levels-64x64.json <<'PY'
import json, sys
pack, extra = sys.argv[1], sys.argv[2]
levels = json.load(open(pack))
level = json.load(open(extra))["levels"][0]
level["board"] = "boards/bench-64x64.json"
levels["levels"].append(level)
json.dump(levels, open(pack, "w"), indent=1)
PY
fi
cp -r assets/lang "$obj/pack/"
mkdir -p "$obj/pack/fonts"
cp assets/fonts/DejaVuSans-LICENSE.txt "$obj/pack/fonts/"
# Debian's python, which has fontTools (python3-fonttools).
/usr/bin/python3 scripts/web-font.py "$font" "$obj/pack/font.ttf"

if [ ! -f "$obj/build.ninja" ]; then
  emcmake cmake -S . -B "$obj" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
# The pack is read at link time, which the build does not know of: a pack
# that changed (a level, the texts and so the font) links the game again.
pack_sum="$(cd "$obj/pack" && find . -type f | LC_ALL=C sort | xargs sha256sum | sha256sum)"
if [ "$pack_sum" != "$(cat "$obj/pack.sum" 2>/dev/null)" ]; then rm -f "$obj/game.js"; fi
cmake --build "$obj" -j 6 --target grainfall-web
echo "$pack_sum" >"$obj/pack.sum"

# The icons, drawn by the game's own art on the machine that builds.
cmake --preset release >/dev/null
cmake --build --preset release -j 6 --target grainfall-icons >/dev/null
rm -rf "$out"
mkdir -p "$out"
build/release/grainfall-icons "$out"
cp "$obj"/game.js "$obj"/game.wasm "$obj"/game.data "$out/"
# The sound device's processor runs in the browser's audio thread, from a file of its own.
cp platform/backends/web/WebAudioProcessor.js "$out/"
cp app/web/page/* "$out/"
version="$(/usr/bin/python3 scripts/web-stamp.py "$out")"
echo "built $out (version $version)"

if [ "$serve" = 1 ]; then
  echo "serving $out at http://127.0.0.1:$port/"
  exec /usr/bin/python3 scripts/web-serve.py "$out" "$port"
fi
