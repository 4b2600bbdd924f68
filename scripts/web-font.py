#!/usr/bin/python3
# The font the web build packs: only the glyphs of the texts the game can
# show, so that a phone downloads a small part of the whole font. The texts
# are every string literal of the game's sources and every string of the
# level list (level names, lesson words), with the digits the numbers are
# drawn with; a text that needs a glyph the font lacks stops the build.
#
#   scripts/web-font.py FONT OUT [--list]    (from the checkout's root)
import json
import pathlib
import re
import sys

import logging

from fontTools import subset
from fontTools.ttLib import TTFont

# The folders whose code puts text on the screen; the engine (platform/) and
# the tools show none of the game's own.
SOURCE_DIRS = ["app", "game", "board", "fx", "tray", "input", "tutorial", "settings", "hint", "level"]
TEXT_ASSETS = ["assets/levels/levels.json", "assets/lang/*.json"]
# Plain texts the game shows whole (the font's licence in the credits).
PLAIN_TEXT_ASSETS = ["assets/fonts/DejaVuSans-LICENSE.txt"]
# Numbers are drawn from these; "?" stands in for a glyph that is missing.
ALWAYS = "0123456789-?. "

LITERAL = re.compile(r'(?:u8|u|U|L)?R"([^(\s]{0,16})\((.*?)\)\1"|(?:u8|u|U|L)?"((?:[^"\\\n]|\\.)*)"', re.S)
ESCAPE = re.compile(r'\\(x[0-9a-fA-F]+|u[0-9a-fA-F]{4}|U[0-9a-fA-F]{8}|[0-7]{1,3}|.)', re.S)
SIMPLE = {"n": "\n", "t": "\t", "r": "\r", "a": "\a", "b": "\b", "f": "\f", "v": "\v", "0": "\0"}


def unescape(body):
    """The text a C++ string literal's body stands for, its escapes read
    (\\x and octal escapes are bytes of UTF-8, the others characters)."""
    out = bytearray()
    pos = 0
    for match in ESCAPE.finditer(body):
        out += body[pos:match.start()].encode("utf-8")
        code = match.group(1)
        if code[0] == "x" and len(code) > 1:
            out.append(int(code[1:], 16) & 0xFF)
        elif code[0] in "uU" and len(code) > 1:
            out += chr(int(code[1:], 16)).encode("utf-8")
        elif code[0].isdigit():
            out.append(int(code, 8) & 0xFF)
        else:
            out += SIMPLE.get(code, code).encode("utf-8")
        pos = match.end()
    out += body[pos:].encode("utf-8")
    return out.decode("utf-8", "replace")


def strip_comments(code):
    """The code with its comments blanked (kept line for line), literals intact."""
    pattern = re.compile(r'//[^\n]*|/\*.*?\*/|R"([^(\s]{0,16})\(.*?\)\1"|"(?:[^"\\\n]|\\.)*"|\'(?:[^\'\\\n]|\\.)*\'', re.S)
    def keep(match):
        text = match.group(0)
        return re.sub(r"[^\n]", " ", text) if text.startswith("/") else text
    return pattern.sub(keep, code)


def source_texts(root):
    for folder in SOURCE_DIRS:
        for path in sorted((root / folder).rglob("*")):
            if path.suffix not in (".cpp", ".h"):
                continue
            code = strip_comments(path.read_text(encoding="utf-8"))
            for match in LITERAL.finditer(code):
                text = match.group(2) if match.group(2) is not None else unescape(match.group(3))
                line = code.count("\n", 0, match.start()) + 1
                yield f"{path.relative_to(root)}:{line}", text


def json_strings(value):
    if isinstance(value, str):
        yield value
    elif isinstance(value, dict):
        for key, item in value.items():
            yield from json_strings(key)
            yield from json_strings(item)
    elif isinstance(value, list):
        for item in value:
            yield from json_strings(item)


def asset_texts(root):
    for pattern in TEXT_ASSETS:
        for path in sorted(root.glob(pattern)):
            name = str(path.relative_to(root))
            for text in json_strings(json.loads(path.read_text(encoding="utf-8"))):
                yield name, text
    for pattern in PLAIN_TEXT_ASSETS:
        for path in sorted(root.glob(pattern)):
            yield str(path.relative_to(root)), path.read_text(encoding="utf-8")


def needed(root):
    """Every code point the game's texts use, with the first place that uses it."""
    where = {ord(c): "the digits and signs numbers need" for c in ALWAYS}
    for place, text in [*source_texts(root), *asset_texts(root)]:
        for c in text:
            if ord(c) >= 0x20 and ord(c) not in where:
                where[ord(c)] = f'{place}: "{text}"'
    return where


def lacking(font_path, where):
    cmap = TTFont(font_path).getBestCmap()
    return [f"{place} needs U+{code:04X} ({chr(code)}), which {font_path} lacks"
            for code, place in sorted(where.items()) if code not in cmap]


def main(argv):
    if len(argv) < 3:
        print("usage: scripts/web-font.py FONT OUT [--list]", file=sys.stderr)
        return 2
    font, out = argv[1], argv[2]
    root = pathlib.Path.cwd()
    # Tables the subsetter does not know are dropped; that is no news.
    logging.getLogger("fontTools.subset").setLevel(logging.ERROR)
    where = needed(root)
    problems = lacking(font, where)
    if problems:
        print("\n".join(problems), file=sys.stderr)
        return 1
    options = subset.Options()
    options.hinting = False           # the game rasterises without hints
    options.legacy_kern = True        # its text layout reads the kern table
    options.layout_features = ["kern"]
    options.name_IDs = ["*"]          # the font's licence travels with it
    options.notdef_outline = True
    subsetter = subset.Subsetter(options)
    face = TTFont(font)
    subsetter.populate(unicodes=sorted(where))
    subsetter.subset(face)
    face.save(out)
    # The subset itself must answer every text, or the build stops here.
    problems = lacking(out, where)
    if problems:
        print("\n".join(problems), file=sys.stderr)
        return 1
    if "--list" in argv:
        print("".join(chr(c) for c in sorted(where)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
