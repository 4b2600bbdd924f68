#!/usr/bin/env python3
"""Builds the shipped level pack with `grainfall-author generate`, rates every
level with `grainfall-author rate`, and writes the pack's table and the plot
of its curve.

    tools/build-pack.py [--build build/release] [--out assets/levels] [--jobs 6]
    tools/build-pack.py --only 17,18      # remake just these levels
    tools/build-pack.py --table-only      # rate the pack as it stands

The plan below gives each level its knobs and a target difficulty (one minus
the mean of the random and the greedy player's win shares): the lessons and
the first levels easy, then a saw-tooth that rises, each peak a hard level
followed by a breather, up to a last stretch that only a thinking player
wins. Every level gets a seed of its own, so a rerun makes the same pack.
"""

import argparse
import concurrent.futures
import json
import math
import os
import re
import subprocess
import sys

LEVELS = 200
SHAPES = ["rectangle", "octagon", "ring", "cross", "twin", "arch", "hourglass", "stairs"]

# Where a board must lie at the end of the intro, on the reference screen of
# 1080 x 1920 pixels (100 pixels a world unit, the world's origin at the
# screen's centre): inside the layout's board area (below the top bar, whose
# bottom is at 1680, and above the tray, whose top is at 660), left of the
# zoom slider (from 998), with a margin all round. tools/check-levels.sh
# checks every level against the dump's own layout.
SCREEN = (1080, 1920)
PIXELS_PER_UNIT = 100.0
AREA = {"left": 30.0, "right": 968.0, "bottom": 670.0, "top": 1670.0}
INTRO_SCALE = (2.5 + 0.5) / 2.3   # the intro's target scale
MIN_SCALE = 0.5                  # fully zoomed out
FORMS_POSITION = [0, -6.6, 0]
BUFFER_POSITION = [0, -4.2, 0]

LESSONS = {1: "first tap", 6: "the buffer", 7: "restart", 9: "drag the map", 13: "zoom slider",
           14: "pinch zoom"}


def area_centre():
    x = ((AREA["left"] + AREA["right"]) / 2 - SCREEN[0] / 2) / PIXELS_PER_UNIT
    y = ((AREA["bottom"] + AREA["top"]) / 2 - SCREEN[1] / 2) / PIXELS_PER_UNIT
    return x, y


def board_position(width, height, scale, shown=INTRO_SCALE):
    """The board's centre: as near the area's centre as fits, and never
    further from the map's origin than the intro's first clamp allows (half
    the board at its built scale), so that nothing jumps at the first frame.
    Boards that fit with the screen's own centre keep it."""
    cx, cy = area_centre()
    half_w = width * max(scale, shown) * PIXELS_PER_UNIT / 2
    room_left = SCREEN[0] / 2 - AREA["left"]
    room_right = AREA["right"] - SCREEN[0] / 2
    x = 0.0 if half_w <= min(room_left, room_right) else cx
    y = min(cy, height * scale / 2.0)
    return [round(x, 2), round(y, 2), 0]


def fits(width, height, scale, position):
    cell = scale * PIXELS_PER_UNIT
    cx = SCREEN[0] / 2 + position[0] * PIXELS_PER_UNIT
    cy = SCREEN[1] / 2 + position[1] * PIXELS_PER_UNIT
    return (cx - width * cell / 2 >= AREA["left"] and cx + width * cell / 2 <= AREA["right"] and
            cy - height * cell / 2 >= AREA["bottom"] and cy + height * cell / 2 <= AREA["top"])


def saw(n):
    """The saw-tooth: ten levels a tooth, rising to a hard peak on the
    eighth, then two breathers."""
    step = (n - 15) % 10
    return [-0.10, -0.07, -0.04, -0.01, 0.02, 0.05, 0.08, 0.12, -0.14, -0.09][step], step == 7


EARLY_PALETTES = {
    1: [1, 3], 2: [2, 1], 3: [5, 3], 4: [1, 2, 3], 5: [5, 7, 1], 6: [1, 3, 2], 7: [2, 1, 3],
    8: [4, 5, 7], 9: [1, 7], 10: [2, 3, 5], 11: [1, 2, 3, 5], 12: [1, 3, 4, 5], 13: [5, 3], 14: [4, 5],
}


def plan(n):
    """The knobs of level n (1-based)."""
    k = dict(seed=1000 + n, size=(5, 5), shape="rectangle", colors=3, buffer=6, forms=3,
             difficulty=0.05, hard=False, bounds={}, scale=1.0, attempts=60)
    early = {
        1: dict(size=(3, 3), colors=2), 2: dict(size=(3, 4), colors=2), 3: dict(size=(4, 4), colors=2),
        4: dict(size=(4, 4), colors=3), 5: dict(size=(4, 5), colors=3, shape="octagon"),
        6: dict(size=(4, 5), colors=3), 7: dict(size=(5, 5), colors=3),
        8: dict(size=(5, 5), colors=3, shape="arch"), 9: dict(size=(10, 8), colors=2, buffer=8),
        10: dict(size=(5, 6), colors=3, shape="twin"), 11: dict(size=(5, 6), colors=4, shape="diamond"),
        12: dict(size=(6, 6), colors=4, shape="ring"), 13: dict(size=(11, 11), colors=2, buffer=8, shape="cross"),
        14: dict(size=(11, 11), colors=2, buffer=8, shape="octagon"),
    }
    if n in early:
        k.update(early[n])
        # A new player's first boards take the bright colours that stand
        # clearly apart (blue, red, yellow, green, purple, orange), never red
        # beside green alone; the seed's pick may fall on grey or near-black.
        k["palette"] = EARLY_PALETTES[n]
        assert len(k["palette"]) == k["colors"]
        # A margin over the 80 % asked, for the rate's own rollouts.
        k["bounds"] = {"min-random": 0.85}
        k["difficulty"] = 0.03
        return k
    p = (n - 15) / (LEVELS - 15)
    tooth, peak = saw(n)
    k["shape"] = SHAPES[(n * 7) % len(SHAPES)] if n % 3 else "rectangle"
    k["size"] = [(5, 6), (6, 6), (6, 7), (7, 6), (7, 7)][min(4, int(p * 5 + (n % 2) * 0.5))]
    k["colors"] = min(12, 3 + int(round(p * 8 + (tooth + 0.1) * 6)))
    k["buffer"] = 6 if p < 0.35 else 5 if p < 0.7 else 4 + (n % 2)
    k["hard"] = peak
    if n < 150:
        k["difficulty"] = min(0.8, max(0.08, 0.12 + 0.62 * p + tooth))
        if n >= 120 and tooth >= 0:
            # The greedy player starts to lose too, on the way to the last stretch.
            k["bounds"] = {"max-greedy": round(1.0 - 0.65 * (n - 120) / 30, 2)}
            k["difficulty"] = max(k["difficulty"], 1 - (k["bounds"]["max-greedy"] + 0.1) / 2)
    else:
        # The last stretch: the random player nearly never wins, the greedy
        # one seldom; breathers give the greedy player a chance.
        k["difficulty"] = 0.97 if peak else 0.86 + tooth * 0.3
        # Margins under the 5 % and 30 % asked, for the rate's own rollouts;
        # a peak that the greedy player nearly never wins, and a breather
        # after it that it often does.
        k["bounds"] = {"max-random": 0.03, "max-greedy": 0.25}
        if peak:
            k["bounds"]["max-greedy"] = 0.05
        elif (n - 15) % 10 == 8:
            k["bounds"]["min-greedy"] = 0.10
        k["colors"] = max(k["colors"], 6)
    return k


def generate_args(author, n, k, seed):
    w, h = k["size"]
    position = board_position(w, h, k["scale"], INTRO_SCALE if n not in (9, 13, 14) else MIN_SCALE)
    args = [author, "generate", "boards/level-%03d.json" % n, "--seed", str(seed), "--size", "%dx%d" % (w, h),
            "--shape", k["shape"], "--buffer", str(k["buffer"]),
            "--forms-shown", str(k["forms"]), "--difficulty", "%.3f" % k["difficulty"], "--place", str(n),
            "--attempts", str(k["attempts"]), "--rollouts", "200", "--max-states", "40000",
            "--board-position", "%g,%g" % (position[0], position[1]),
            "--forms-position", "%g,%g" % tuple(FORMS_POSITION[:2]),
            "--buffer-position", "%g,%g" % tuple(BUFFER_POSITION[:2])]
    if "palette" in k:
        args += ["--palette", ",".join(str(c) for c in k["palette"])]
    else:
        args += ["--colors", str(k["colors"])]
    for name, value in k["bounds"].items():
        args += ["--" + name, "%g" % value]
    if k["hard"]:
        args.append("--hard")
    return args


def make_level(author, out, n):
    """Generates level n, trying further seeds while its bounds are missed;
    returns (entry line, the generator's note)."""
    k = plan(n)
    best = None
    for retry in range(6):
        run = subprocess.run(generate_args(author, n, k, k["seed"] + 7919 * retry), cwd=out,
                             capture_output=True, text=True)
        if run.returncode != 0:
            note = run.stderr.strip()
            k = dict(k, difficulty=max(0.0, k["difficulty"] - 0.05))
            continue
        entry, note = run.stdout.splitlines()[:2]
        if "outside the bounds" not in note:
            return entry, note
        best = (entry, note)
    if best is None:
        sys.exit("level %d: %s" % (n, note))
    return best


def rate(author, levels, index):
    run = subprocess.run([author, "rate", levels, "--level", str(index), "--json", "--rollouts", "300"],
                         capture_output=True, text=True)
    if run.returncode != 0:
        sys.exit("level %d: rate failed: %s" % (index + 1, run.stderr.strip()))
    return json.loads(run.stdout)


def board_facts(out, entry):
    with open(os.path.join(out, entry["board"])) as f:
        board = json.load(f)
    cells = board["cells"]
    return {
        "size": "%d x %d" % (board["width"], board["height"]),
        "cells": len(cells),
        "colours": len({c["colorId"] for c in cells}),
        "directions": len({c["direction"] for c in cells}),
        "forms": len(board["tray"]["forms"]),
        "colourSet": sorted({c["colorId"] for c in cells}),
        "dirSet": sorted({c["direction"] for c in cells}),
        "shaped": len(cells) < board["width"] * board["height"],
    }


def curve_svg(figures, hard):
    """The two win shares against the level number, hard levels marked."""
    w, h, left, bottom, top, right = 1000, 320, 50, 40, 20, 20
    pw, ph = w - left - right, h - top - bottom
    n = len(figures)

    def x(i):
        return left + pw * i / max(1, n - 1)

    def y(v):
        return top + ph * (1 - v)

    parts = ['<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d" '
             'font-family="sans-serif" font-size="12">' % (w, h, w, h),
             '<rect width="100%" height="100%" fill="white"/>']
    for v in (0, 0.05, 0.3, 0.5, 0.8, 1):
        parts.append('<line x1="%d" y1="%.1f" x2="%d" y2="%.1f" stroke="#ddd"/>' % (left, y(v), w - right, y(v)))
        parts.append('<text x="%d" y="%.1f" text-anchor="end">%d%%</text>' % (left - 6, y(v) + 4, v * 100))
    for i in range(0, n, 10):
        parts.append('<text x="%.1f" y="%d" text-anchor="middle">%d</text>' % (x(i), h - bottom + 16, i + 1))
    for i in hard:
        parts.append('<line x1="%.1f" y1="%d" x2="%.1f" y2="%d" stroke="#f3c6c6"/>' % (x(i), top, x(i), h - bottom))
    for key, colour in (("random", "#d0452f"), ("greedy", "#2f6fd0")):
        points = " ".join("%.1f,%.1f" % (x(i), y(f[key])) for i, f in enumerate(figures))
        parts.append('<polyline fill="none" stroke="%s" stroke-width="1.5" points="%s"/>' % (colour, points))
    parts.append('<text x="%d" y="14" fill="#d0452f">random player</text>' % (left + 10))
    parts.append('<text x="%d" y="14" fill="#2f6fd0">greedy player</text>' % (left + 130))
    parts.append('<text x="%d" y="14" fill="#c07070">hard level</text>' % (left + 250))
    parts.append('<text x="%d" y="%d" text-anchor="middle">level</text>' % (left + pw / 2, h - 4))
    parts.append("</svg>")
    return "\n".join(parts) + "\n"


def percent(v):
    return "%d %%" % round(v * 100)


def write_table(author, out, jobs):
    levels = os.path.join(out, "levels.json")
    with open(levels) as f:
        entries = json.load(f)["levels"]
    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        figures = list(pool.map(lambda i: rate(author, levels, i), range(len(entries))))
    hard = [i for i, e in enumerate(entries) if e.get("isHardLevel")]
    with open(os.path.join(out, "curve.svg"), "w") as f:
        f.write(curve_svg(figures, hard))
    facts = [board_facts(out, e) for e in entries]
    colours = sorted({c for fa in facts for c in fa["colourSet"]})
    late = figures[149:]
    rows = [
        "# The level pack", "",
        "Made by `tools/build-pack.py` with `grainfall-author generate`; the figures are",
        "`grainfall-author rate` (300 seeded rollouts a player on the solver's model);",
        "every level is proven by `tools/check-levels.sh` (validated, solved and won on",
        "the game, replayed through the driver to the win window, and fitted to the screen).", "",
        '<img src="curve.svg" alt="win shares of the random and the greedy player by level" width="100%">', "",
        "- random: the share won by a player who taps any group that can move, lets",
        "  everything settle, and repeats; greedy: one who first taps groups whose colour",
        "  the shown forms can take whole. Both lose a board that stalls.",
        "- taps and states: the solver's fewest taps and the states it searched; stops:",
        "  the share of the random player's taps whose group stopped on the board.",
        "- %d levels; %d hard; colours used: %s; levels 150-%d: random at most %s, greedy at most %s." % (
            len(entries), len(hard), ", ".join(str(c) for c in colours), len(entries),
            percent(max(f["random"] for f in late)) if late else "-",
            percent(max(f["greedy"] for f in late)) if late else "-"),
        "",
        "| level | board | shape | colours | ways | buffer | random | greedy | taps | states | stops | hard | lesson |",
        "|---|---|---|---|---|---|---|---|---|---|---|---|---|",
    ]
    for i, (e, f, fa) in enumerate(zip(entries, figures, facts)):
        n = i + 1
        rows.append("| %d | %s | %s | %d | %d | %d | %s | %s | %d | %d | %s | %s | %s |" % (
            n, fa["size"], plan(n)["shape"] if fa["shaped"] else "rectangle", fa["colours"], fa["directions"],
            e["bufferSlotsCount"], percent(f["random"]), percent(f["greedy"]), f["taps"], f["states"],
            percent(f["stopShare"]), "yes" if e.get("isHardLevel") else "", LESSONS.get(n, "")))
    with open(os.path.join(out, "README.md"), "w") as f:
        f.write("\n".join(rows) + "\n")
    return figures


def kept_entries(path):
    """The pack's entry lines as written, so that the levels not remade keep
    their bytes."""
    with open(path) as f:
        text = f.read()
    lines = [line.strip().rstrip(",") for line in text.splitlines() if line.strip().startswith('{ "board"')]
    if len(lines) != LEVELS or [json.loads(line) for line in lines] != json.loads(text)["levels"]:
        sys.exit("build-pack: %s is not one entry a line; remake the whole pack" % path)
    return lines


def main():
    root = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--build", default=os.path.join(root, "build", "release"))
    p.add_argument("--out", default=os.path.join(root, "assets", "levels"))
    p.add_argument("--jobs", type=int, default=min(6, os.cpu_count() or 1))
    p.add_argument("--only", help="comma-separated level numbers to remake; the rest are kept")
    p.add_argument("--table-only", action="store_true", help="only rate the pack and write its table")
    args = p.parse_args()
    author = os.path.join(os.path.abspath(args.build), "grainfall-author")
    if not os.access(author, os.X_OK):
        sys.exit("build-pack: %s is not built" % author)
    out = os.path.abspath(args.out)
    os.makedirs(os.path.join(out, "boards"), exist_ok=True)
    for n in (9, 13, 14):
        w, h = plan(n)["size"]
        if not fits(w, h, MIN_SCALE, board_position(w, h, 1.0, MIN_SCALE)):
            sys.exit("build-pack: level %d does not fit the screen even fully zoomed out" % n)
    for n in range(1, LEVELS + 1):
        if n in (9, 13, 14):
            continue
        w, h = plan(n)["size"]
        if not fits(w, h, INTRO_SCALE, board_position(w, h, 1.0)):
            sys.exit("build-pack: level %d (%d x %d) does not fit the screen after the intro" % (n, w, h))

    if not args.table_only:
        entries = [None] * LEVELS
        wanted = set(range(1, LEVELS + 1))
        if args.only:
            wanted = {int(v) for v in args.only.split(",")}
            entries = kept_entries(os.path.join(out, "levels.json"))
        with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
            futures = {pool.submit(make_level, author, out, n): n for n in sorted(wanted)}
            for future in concurrent.futures.as_completed(futures):
                n = futures[future]
                entry, note = future.result()
                entries[n - 1] = entry
                print("level %3d: %s" % (n, note.lstrip("# ")), flush=True)
        with open(os.path.join(out, "levels.json"), "w") as f:
            f.write('{\n  "levels": [\n    ' + ",\n    ".join(entries) + "\n  ]\n}\n")
        for old in os.listdir(os.path.join(out, "boards")):
            m = re.match(r"level-(\d+)\.json$", old)
            if m and int(m.group(1)) > LEVELS:
                os.unlink(os.path.join(out, "boards", old))
    figures = write_table(author, out, args.jobs)
    late = figures[149:]
    print("build-pack: %d levels; levels 1-14 random at least %s; levels 150-%d random at most %s, greedy at most %s"
          % (len(figures), percent(min(f["random"] for f in figures[:14])), len(figures),
             percent(max(f["random"] for f in late)), percent(max(f["greedy"] for f in late))))


if __name__ == "__main__":
    main()
