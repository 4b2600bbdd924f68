#!/bin/sh
# Checks that includes point down the layers written in docs/DESIGN-NOTES.md:
# platform/ includes no game folder; no game folder includes SDL or a
# backend; an include from one room of the engine reaches only the rooms it
# links, and the rooms listed in the notes are the ones CMakeLists.txt builds;
# an include that points up is one of the listed ones, and every listed one
# still exists; every folder of code has its place in the order. Prints each
# breach with its file and line.
#
#   scripts/check-layers.sh [ROOT]
set -eu
root=${1:-"$(cd "$(dirname "$0")/.." && pwd)"}
exec python3 - "$root" <<'PY'
import os, re, sys

root = sys.argv[1]
notes = os.path.join(root, "docs", "DESIGN-NOTES.md")

# The machine-read part of the notes: the block fenced as ```layers.
order, up, rooms = [], {}, {}
block = False
for n, line in enumerate(open(notes, encoding="utf-8"), 1):
    if line.startswith("```"):
        block = line.strip() == "```layers"
        continue
    if not block:
        continue
    text = line.split("#", 1)[0].strip()
    if not text:
        continue
    key, _, value = text.partition(":")
    if key == "order":
        order = value.split()
    elif key == "room":
        name, _, links = value.partition("->")
        rooms[name.strip()] = (set(links.split()), n)
    elif key == "up":
        src, arrow, dst = value.split()
        if arrow != "->":
            sys.exit(f"{notes}:{n}: expected 'up: FILE -> HEADER'")
        up[(src, dst)] = n
    else:
        sys.exit(f"{notes}:{n}: unknown key '{key}'")
if not order:
    sys.exit(f"{notes}: no ```layers block with an 'order:' line")

rank = {folder: i for i, folder in enumerate(order)}

# The engine's rooms as the build makes them: room(NAME FOLDER... LINKS NAME...).
cmake = os.path.join(root, "CMakeLists.txt")
built, folder_of = {}, {}
for m in re.finditer(r"^\s*room\(([^)]*)\)", open(cmake, encoding="utf-8").read(), re.M):
    words = m.group(1).split()
    links = words[words.index("LINKS") + 1:] if "LINKS" in words else []
    folders = words[1:len(words) - len(links) - (1 if links else 0)]
    folder_of[words[0]] = folders[0]
    built[folders[0]] = links
built = {f: {folder_of.get(l, l) for l in links} for f, links in built.items() if f.startswith("platform/")}

def room_of(path):
    for r in sorted(rooms, key=len, reverse=True):
        if path.startswith(r + "/"):
            return r
    return None

def below(r, seen=None):
    seen = set() if seen is None else seen
    for link in rooms.get(r, ((), 0))[0]:
        if link not in seen:
            seen.add(link)
            below(link, seen)
    return seen
game = set(order) - {"platform", "app", "tools"}
backends = ("platform/backends/headless/", "platform/backends/sdl/", "platform/backends/web/")
include = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')

def folder(path):
    return path.split("/", 1)[0]

errors = []
used = set()
for r, (links, n) in sorted(rooms.items()):
    if r not in built:
        errors.append(f"{notes}:{n}: room {r} is not a room() of CMakeLists.txt")
    elif built[r] != links:
        errors.append(f"{notes}:{n}: room {r} links {' '.join(sorted(links)) or 'nothing'} here and "
                      f"{' '.join(sorted(built[r])) or 'nothing'} in CMakeLists.txt")
for r in sorted(set(built) - set(rooms)):
    errors.append(f"{cmake}: room {r} is not listed in docs/DESIGN-NOTES.md")
# A folder of code outside the order would escape the check.
others = {"tests", "bench", "docs", "scripts", "assets"}
for name in sorted(os.listdir(root)):
    if name in rank or name in others or name.startswith((".", "build")):
        continue
    for dirpath, _, files in os.walk(os.path.join(root, name)):
        if any(f.endswith((".h", ".cpp", ".cc")) for f in files):
            errors.append(f"{name}/: a folder of code that is not in the layers of docs/DESIGN-NOTES.md")
            break
for top in order:
    base = os.path.join(root, top)
    for dirpath, _, files in os.walk(base):
        for name in sorted(files):
            if not name.endswith((".h", ".cpp", ".cc")):
                continue
            path = os.path.relpath(os.path.join(dirpath, name), root)
            src = folder(path)
            for n, line in enumerate(open(os.path.join(root, path), encoding="utf-8"), 1):
                m = include.match(line)
                if not m:
                    continue
                system, header = m.group(1) == "<", m.group(2)
                where = f"{path}:{n}: {header}"
                if system:
                    if src in game and header.startswith("SDL"):
                        errors.append(f"{where}: a game folder includes SDL")
                    continue
                dst = folder(header)
                if dst not in rank:
                    continue
                if path.startswith("platform/"):
                    if dst != "platform":
                        errors.append(f"{where}: the platform includes the game")
                        continue
                    a, b = room_of(path), room_of(header)
                    if a is None:
                        errors.append(f"{where}: {path} lies in no room of docs/DESIGN-NOTES.md")
                    elif b is not None and b != a and b not in below(a):
                        errors.append(f"{where}: room {a} includes room {b}, which it does not link")
                    continue
                if src in game and header.startswith(backends):
                    errors.append(f"{where}: a game folder includes a backend")
                    continue
                if rank[dst] <= rank[src]:
                    continue
                if (path, header) in up:
                    used.add((path, header))
                    continue
                errors.append(f"{where}: points up ({src} -> {dst}) and is not listed in docs/DESIGN-NOTES.md")
for (src, dst), n in sorted(up.items()):
    if (src, dst) not in used:
        errors.append(f"{notes}:{n}: listed '{src} -> {dst}' no longer goes up; take it off the list")
for e in errors:
    print("check-layers: " + e)
if errors:
    sys.exit(1)
print(f"check-layers: ok, {len(used)} listed includes go up")
PY
