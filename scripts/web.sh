#!/usr/bin/env bash
# Builds the game for phones' browsers into build/web/ with Debian's
# Emscripten: the page, its script and WebAssembly, the level pack and the
# font packed in, the sound device's processor, the manifest, the icons and
# the service worker.
# --serve then serves build/web/ on 127.0.0.1 and prints the address.
set -euo pipefail
cd "$(dirname "$0")/.."
serve=0
port="${PORT:-8080}"
for arg in "$@"; do
  case "$arg" in
    --serve) serve=1 ;;
    *) echo "usage: scripts/web.sh [--serve]" >&2; exit 2 ;;
  esac
done

scripts/deps.sh web
# Debian's emcc runs its tools on the system node and finds their modules here.
export NODE_PATH=/usr/share/nodejs

font=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
obj=build/web-obj
out=build/web
mkdir -p "$obj/pack" "$out"
# The pack: what the game reads at /assets in the browser.
rm -rf "$obj/pack"
mkdir -p "$obj/pack/levels"
cp assets/colors.json "$obj/pack/"
cp assets/levels/levels.json "$obj/pack/levels/"
cp -r assets/levels/boards "$obj/pack/levels/"
cp "$font" "$obj/pack/font.ttf"

if [ ! -f "$obj/build.ninja" ]; then
  emcmake cmake -S . -B "$obj" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$obj" -j 6 --target grainfall-web

# The icons, drawn by the game's own art on the machine that builds.
cmake --preset release >/dev/null
cmake --build --preset release -j 6 --target grainfall-icons >/dev/null
build/release/grainfall-icons "$out"

cp "$obj"/game.js "$obj"/game.wasm "$obj"/game.data "$out/"
# The sound device's processor runs in the browser's audio thread, from a file of its own.
cp platform/web/WebAudioProcessor.js "$out/"
cp app/web/page/* "$out/"
# The service worker's cache is named by what it caches, so a new build
# replaces the old cache and an unchanged one keeps it.
version="$(cat "$out"/game.js "$out"/game.wasm "$out"/game.data "$out"/index.html \
  "$out"/WebAudioProcessor.js | sha256sum | cut -c1-16)"
sed -i "s/@VERSION@/$version/" "$out/sw.js"
echo "built $out (version $version)"

if [ "$serve" = 1 ]; then
  echo "serving $out at http://127.0.0.1:$port/"
  exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$out"
fi
