#!/usr/bin/env python3
# The last step of the web build: marks the page and the service worker with
# the build (a hash of every file), the sizes of the files the page counts
# while it downloads, and the list of every file the service worker keeps;
# and gives the page its own words ("page." in the text tables), which it
# shows before the game's data has arrived. The list is read from the folder,
# so a file the build adds is kept too.
#
#   scripts/web-stamp.py DIR     (DIR holds the build's files and the page)
import hashlib
import json
import pathlib
import sys

COUNTED = ["game.js", "game.wasm", "game.data"]
STAMPED = ["index.html", "sw.js"]
TABLES = pathlib.Path(__file__).resolve().parent.parent / "assets" / "lang"


def page_words():
    words = {}
    for table in sorted(TABLES.glob("*.json")):
        texts = json.loads(table.read_text(encoding="utf-8"))
        words[table.stem] = {key: text for key, text in texts.items() if key.startswith("page.")}
    return words


def main(argv):
    if len(argv) != 2:
        print("usage: scripts/web-stamp.py DIR", file=sys.stderr)
        return 2
    folder = pathlib.Path(argv[1])
    names = sorted(p.name for p in folder.iterdir() if p.is_file())
    for name in COUNTED + STAMPED:
        if name not in names:
            print(f"web-stamp: {folder / name} is missing", file=sys.stderr)
            return 1
    digest = hashlib.sha256()
    for name in names:
        digest.update(name.encode() + b"\0" + (folder / name).read_bytes() + b"\0")
    build = digest.hexdigest()[:16]
    sizes = {name: (folder / name).stat().st_size for name in COUNTED}
    # "./" is the page as a home-screen start opens it.
    files = ["./"] + [name for name in names if name != "sw.js"]
    values = {"@BUILD@": build, "@SIZES@": json.dumps(sizes), "@FILES@": json.dumps(files),
              "@PAGE_WORDS@": json.dumps(page_words(), ensure_ascii=False)}
    for name in STAMPED:
        path = folder / name
        text = path.read_text(encoding="utf-8")
        for key, value in values.items():
            text = text.replace(key, value)
        path.write_text(text, encoding="utf-8")
    print(build)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
