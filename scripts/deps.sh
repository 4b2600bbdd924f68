#!/usr/bin/env bash
# Makes sure the Debian packages the build needs are present; installs them as
# root, otherwise prints the exact command to run. A second run does nothing.
# `deps.sh web` adds the browser build's compiler and font tools; `deps.sh
# browser` adds the browser and npm for the browser tests; `deps.sh window`
# adds the virtual display, synthetic input and screenshots for the window tests.
set -euo pipefail

packages=(build-essential cmake ninja-build clang libclang-rt-14-dev
  nlohmann-json3-dev libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libstb-dev fonts-dejavu-core python3)
for group in "$@"; do
  case "$group" in
    web) packages+=(emscripten python3-fonttools) ;;
    browser)
      packages+=(chromium)
      # Some machines' node brings its own npm.
      command -v npm >/dev/null || packages+=(npm)
      ;;
    window) packages+=(xvfb xauth xdotool imagemagick xclip) ;;
    *) echo "deps.sh: unknown group $group (web, browser, window)" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "Missing packages. Run as root:" >&2
  echo "  apt-get update && apt-get install -y ${missing[*]}" >&2
  exit 1
fi
echo "Installing: ${missing[*]}"
apt-get update -qq
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
