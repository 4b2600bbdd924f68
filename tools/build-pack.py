#!/usr/bin/env python3
"""Builds the shipped level pack with `grainfall-author generate`, rates every
level with `grainfall-author rate`, and writes the pack's table and the plot
of its curve.

    tools/build-pack.py [--build build/release] [--out assets/levels] [--jobs 6]
    tools/build-pack.py --only 17,18      # remake just these levels
    tools/build-pack.py --table-only      # rate the pack as it stands
    tools/build-pack.py --only 17 --no-table   # remake without rating the pack

The plan below gives each level its knobs and a target: the share of games
that the greedy player with partial fits should win, falling from nearly all
to seldom, in a saw-tooth of ten levels whose eighth is a marked hard level
and ninth a breather; every level must leave the two-tap planner a third of
its games and the solver a win after three different first taps (a hard one
after two). The lessons and the first levels that already met the first
stretch's figures keep their boards. From level 25 on one level in eight is
larger than the view after the intro, and the late ones grow to 16 x 20.
Every level gets a seed of its own, so a rerun makes the same pack.

Sections, each opening with a "# ---- " line:
  The screen    where a board must lie, and whether it fits
  The plan      outlines, the curve, the saw-tooth and each level's knobs
  Generating    a level from its knobs, with retries on further seeds
  The table     the ladder's figures, the curve's claims, the README and curve.svg
  Main          what to remake and what to keep
"""

import argparse
import concurrent.futures
import json
import math
import os
import re
import subprocess
import sys

LEVELS = 300
# Outlines join the pack one by one as it goes on; each level then draws
# from those met so far by its own seed, so that no fixed cycle shows.
SHAPE_DEBUTS = [(15, "rectangle"), (17, "stairs"), (19, "arch"), (22, "twin"), (26, "ring"), (33, "octagon"),
                (37, "hourglass"), (44, "cross"), (49, "diamond")]
# Outlines that leave too few cells, or too few ways in, on a small board:
# they show on the boards that need the camera only.
LARGE_ONLY = {"diamond"}
# Outlines the generator learnt after the pack was first made. Only the levels
# named here draw them, so that bringing them in remade these levels alone:
# each outline first shows on the lowest level that names it and comes back
# now and then further on, at no fixed step.
LATE_SHAPES = {65: "heart", 86: "wave", 121: "islands", 158: "target", 201: "crescent",
               134: "heart", 186: "heart", 233: "heart",
               145: "wave", 171: "wave", 212: "wave", 257: "wave", 274: "wave",
               177: "islands", 219: "islands", 265: "islands", 291: "islands",
               193: "target", 226: "target", 252: "target", 297: "target",
               241: "crescent", 281: "crescent", 262: "islands", 283: "target", 295: "wave"}
# Groups that snake round their neighbours, ways that cross groups which must
# leave first, and a speed of its own for each group, on some of those levels.
VARIETY = {65: {"long-groups": 0.2}, 86: {"crossing": 0.4}, 121: {"long-groups": 0.2, "crossing": 0.3},
           134: {"speeds": "2,4,8"}, 145: {"crossing": 0.4}, 158: {"crossing": 0.4},
           171: {"long-groups": 0.2}, 177: {"speeds": "2,4,8"}, 186: {"speeds": "3,6"},
           193: {"long-groups": 0.2}, 201: {"long-groups": 0.15, "crossing": 0.3},
           212: {"speeds": "2,4,8"}, 219: {"long-groups": 0.2}, 226: {"crossing": 0.4},
           233: {"long-groups": 0.15}, 241: {"long-groups": 0.15},
           252: {"long-groups": 0.2, "speeds": "3,6"}, 257: {"long-groups": 0.15, "crossing": 0.3},
           262: {"crossing": 0.4}, 265: {"long-groups": 0.15, "crossing": 0.3, "speeds": "2,4,8"},
           273: {"long-groups": 0.15, "crossing": 0.3}, 274: {"long-groups": 0.2},
           281: {"long-groups": 0.3, "crossing": 0.3}, 283: {"speeds": "2,4,8"}, 291: {"crossing": 0.4},
           295: {"speeds": "3,6"}, 297: {"long-groups": 0.3, "crossing": 0.3},
           217: {"long-groups": 0.15, "crossing": 0.3}, 225: {"long-groups": 0.15, "crossing": 0.3}}

# ---- The screen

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
# The first levels keep the boards of the second edition that already meet
# the first stretch's figures; the lessons keep theirs by rule.
KEPT = set(LESSONS) | {2, 3, 4, 5, 10, 11, 12}
# A lesson's tray may change where its board may not: the pinch lesson's
# buffer gets a ninth slot, so that a player who taps at random still wins it
# nearly nine times in ten, as a lesson should be won.
LESSON_BUFFERS = {14: 9}
# From here on one level in eight is larger than the view after the intro:
# the player zooms out or pans, as the lessons taught.
CAMERA_FROM = 25
CAMERA_EVERY = 8
# Late levels that need the camera grow to use it. Fully zoomed out a place is
# half a world unit whatever the board's own scale, so 20 rows are the most
# that fit between the top bar and the tray on the reference screen: 16 x 20
# is the largest. The breathers among the camera levels (209, 249, 289) keep
# their boards, which a player wins more often than the larger ones.
LARGE = {201: (12, 14), 217: (12, 14), 225: (12, 14), 233: (12, 14), 241: (12, 14),
         257: (14, 18), 265: (14, 18), 273: (14, 18), 281: (16, 20), 297: (16, 20)}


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


def is_camera(n):
    return n >= CAMERA_FROM and (n - CAMERA_FROM) % CAMERA_EVERY == 0


def needs_zoom_out(n):
    return n in (9, 13, 14) or is_camera(n)


# ---- The plan

# The greedy player with partial fits, by level: the mean it should hold
# over the level's stretch, falling from nearly always winning to seldom.
PARTIAL_CURVE = [(15, 0.97), (20, 0.95), (21, 0.85), (40, 0.72), (41, 0.52), (60, 0.48), (80, 0.42),
                 (100, 0.37), (120, 0.32), (121, 0.21), (160, 0.19), (200, 0.15), (240, 0.12), (241, 0.05),
                 (300, 0.04)]


def curve(n):
    for (a, va), (b, vb) in zip(PARTIAL_CURVE, PARTIAL_CURVE[1:]):
        if a <= n <= b:
            return va + (vb - va) * (n - a) / max(1, b - a)
    return PARTIAL_CURVE[-1][1]


# The saw-tooth of a block of ten: the eighth level is the marked hard one,
# well under the block's mean, the ninth a breather, the rest close by.
TOOTH = [0.0, 0.03, -0.02, 0.04, -0.01, 0.02, 0.0, -0.14, 0.14, 0.01]


def shape_of(n, width):
    if n in LATE_SHAPES:
        return LATE_SHAPES[n]
    met = [name for debut, name in SHAPE_DEBUTS if debut <= n]
    if not is_camera(n):
        met = [name for name in met if name not in LARGE_ONLY and (width >= 6 or name != "octagon")]
    # The newest outline shows on its debut level.
    for debut, name in SHAPE_DEBUTS:
        if debut == n and name in met:
            return name
    return met[(n * 2654435761 >> 7) % len(met)]


# Levels whose planned outline or knobs gave no board within the bounds in
# any of the seeds tried, and what they take instead: a cross on a small
# board leaves too few ways in, eleven colours with four buffer slots too
# little room for the planner.
REMAKES = {46: dict(shape="rectangle"), 58: dict(shape="rectangle"), 85: dict(shape="rectangle"),
           215: dict(shape="rectangle"), 253: dict(shape="rectangle"), 286: dict(shape="rectangle"),
           293: dict(shape="rectangle"), 268: dict(colors=9, buffer=5), 283: dict(colors=9, buffer=5),
           288: dict(colors=10, buffer=5), 248: dict(colors=10, buffer=5), 186: dict(colors=7),
           295: dict(colors=9, buffer=5), 273: dict(buffer=6), 297: dict(buffer=7)}
# The saw-tooth's misses, mended by bounds on the players a level stood out
# for: a level no more than about a quarter above the rest of its block for
# random and greedy play, and the late hard levels well under their block.
MENDS = {29: {"max-random": 0.50, "max-greedy": 0.85}, 32: {"max-random": 0.50, "max-greedy": 0.80},
         54: {"max-random": 0.33}, 139: {"max-random": 0.12}, 267: {"max-greedy": 0.34}, 75: {"max-random": 0.38, "max-greedy": 0.65},
         92: {"max-random": 0.28, "max-greedy": 0.58}, 105: {"max-greedy": 0.55}, 169: {"max-greedy": 0.30},
         184: {"max-greedy": 0.34}, 263: {"max-greedy": 0.36}, 186: {"max-greedy": 0.36},
         248: {"max-greedy-partial": 0.03}, 288: {"max-greedy-partial": 0.04, "max-greedy": 0.30}, 268: {"max-greedy-partial": 0.02}, 278: {"max-greedy-partial": 0.03}}
# The first two blocks' hard levels: still won by a greedy player at least
# 95 times in 100 and by a random one 80, but under the block's all-but-sure
# wins; the next level, a breather, is won every time.
# Level 8's seed is the first of those tried whose level the rate's own
# games, not only the generator's, find within all three figures.
EARLY_HARD = {8: dict(size=(5, 6), colors=3, buffer=5, shape="rectangle", attempts=400, seed=20012),
              18: dict(size=(5, 6), colors=4, attempts=400)}


def plan(n):
    """The knobs of level n (1-based)."""
    k = planned(n)
    k.update(REMAKES.get(n, {}))
    k["bounds"].update(MENDS.get(n, {}))
    k.update(VARIETY.get(n, {}))
    return k


def planned(n):
    k = dict(seed=1000 + n, size=(5, 6), shape="rectangle", colors=3, buffer=6, forms=3,
             target=0.9, hard=False, bounds={}, scale=1.0, attempts=150, first_taps=3)
    step = (n - 1) % 10
    p = (n - 15) / (LEVELS - 15)
    if n in EARLY_HARD:
        k.update(EARLY_HARD[n], hard=True, first_taps=2, target=0.97)
        if "shape" not in EARLY_HARD[n]:
            k["shape"] = shape_of(n, k["size"][0])
        # Margins over the 80 % and 95 % asked, for the rate's own games.
        k["bounds"] = {"min-random": 0.85 if n == 8 else 0.82, "min-greedy": 0.965 if n == 8 else 0.955,
                       "max-greedy-partial": 0.99}
        return k
    if n <= 20:
        k.update(size=[(5, 5), (5, 6), (5, 6), (6, 6), (5, 6), (6, 6)][n - 15], colors=3 + (n >= 18), target=0.97)
        k["shape"] = shape_of(n, k["size"][0])
        # Margins over the 80 % and 95 % asked, for the rate's own games.
        k["bounds"] = {"min-random": 0.86, "min-greedy": 0.97, "min-greedy-partial": 0.95}
        return k
    k["hard"] = step == 7
    target = max(0.0, min(0.99, curve(n) + TOOTH[step]))
    if n <= 40:
        target = min(0.97, target)
    k["target"] = round(target, 3)
    k["colors"] = min(11, 4 + int(p * 7.5) + (1 if k["hard"] else 0) - (1 if step == 8 else 0))
    k["buffer"] = 6 if p < 0.25 else 5 if p < 0.6 else 4 + (n % 3 == 0)
    k["size"] = [(5, 6), (6, 6), (6, 7), (7, 6), (7, 7)][min(4, int(p * 6 + (n % 2) * 0.5))]
    if is_camera(n):
        # Larger than the view at the intro's zoom (7 cells across), whole
        # at full zoom-out, and larger as the pack goes on.
        k["size"] = [(8, 9), (9, 9), (9, 10), (10, 11), (10, 12)][min(4, int(p * 5))]
        k["colors"] = max(3, k["colors"] - 2)
    if n in LARGE:
        k["size"] = LARGE[n]
        # Fewer colours and a roomier buffer as the board grows, so that a
        # player who looks ahead still wins a third of the games.
        k["colors"] = {12: 7, 14: 6, 16: 5}[k["size"][0]]
        k["buffer"] = 6 if k["size"][0] == 16 else 5
        k["attempts"] = 60
    elif n in LATE_SHAPES and not is_camera(n):
        # The newer outlines need room to show and to leave ways in.
        k["size"] = (7, 7)
    k["shape"] = shape_of(n, k["size"][0])
    bounds = {"min-planner": 0.34}
    width = 0.08 if n > 120 else 0.12
    bounds["max-greedy-partial"] = round(min(1.0, target + width), 3)
    if n > 40 and n not in LARGE:
        bounds["min-greedy-partial"] = round(max(0.0, target - width), 3)
    if k["hard"]:
        k["first_taps"] = 2
    k["bounds"] = bounds
    return k


# ---- Generating

def generate_args(author, n, k, seed):
    w, h = k["size"]
    position = board_position(w, h, k["scale"], MIN_SCALE if needs_zoom_out(n) else INTRO_SCALE)
    args = [author, "generate", "boards/level-%03d.json" % n, "--seed", str(seed), "--size", "%dx%d" % (w, h),
            "--shape", k["shape"], "--buffer", str(k["buffer"]),
            "--forms-shown", str(k["forms"]), "--player", "greedy-partial", "--target", "%.3f" % k["target"],
            "--place", str(n), "--min-first-taps", str(k["first_taps"]),
            "--attempts", str(k["attempts"]), "--rollouts", "200", "--max-states", "40000",
            "--board-position", "%g,%g" % (position[0], position[1]),
            "--forms-position", "%g,%g" % tuple(FORMS_POSITION[:2]),
            "--buffer-position", "%g,%g" % tuple(BUFFER_POSITION[:2])]
    if k["scale"] != 1.0:
        args += ["--board-scale", "%g" % k["scale"]]
    for knob in ("long-groups", "crossing", "speeds"):
        if knob in k:
            args += ["--" + knob, str(k[knob])]
    if "palette" in k:
        args += ["--palette", ",".join(str(c) for c in k["palette"])]
    else:
        args += ["--colors", str(k["colors"])]
    for name, value in k["bounds"].items():
        args += ["--" + name, "%g" % value]
    if k["hard"]:
        args.append("--hard")
    return args


def won_by_hints(author, out, n, entry):
    """Whether a player who only taps where the hint points wins level n.
    On the larger boards the hint's bounded search may not find a line in
    time, and check-levels would refuse the pack."""
    path = os.path.join(out, ".hints-%03d.json" % n)
    with open(path, "w") as f:
        # The hint is offered from the seventh level on: the level at its place.
        f.write('{ "levels": [' + ", ".join([entry] * n) + "] }\n")
    try:
        run = subprocess.run([author, "hint-play", path, "--level", str(n - 1)], cwd=out,
                             capture_output=True, text=True)
    finally:
        os.unlink(path)
    return run.returncode == 0


def make_level(author, out, n):
    """Generates level n, trying further seeds while its bounds are missed or
    its hints do not win it; returns (entry line, the generator's note), or
    (None, why) when no seed gave a level."""
    k = plan(n)
    best = None
    note = "no seed tried"
    # A large board takes minutes a seed: fewer of them.
    for retry in range(2 if n in LARGE else 6):
        run = subprocess.run(generate_args(author, n, k, k["seed"] + 7919 * retry), cwd=out,
                             capture_output=True, text=True)
        if run.returncode != 0:
            note = run.stderr.strip().splitlines()[-1] if run.stderr.strip() else "generate failed"
            continue
        entry, note = run.stdout.splitlines()[:2]
        if not won_by_hints(author, out, n, entry):
            note = "not won by its hints: " + note
            continue
        if "outside the bounds" not in note:
            return entry, note
        best = (entry, note)
    return best if best else (None, note)


# ---- The table

PLAYERS = [("random", "random", "#d0452f"), ("greedy", "greedy", "#e69a1c"),
           ("greedyPartial", "greedy-partial", "#2f6fd0"), ("planner", "planner", "#2a9d4b"),
           ("solver", "solver", "#6b3fa0")]
ROLLOUTS = 200


def rate(author, levels, index):
    run = subprocess.run([author, "rate", levels, "--level", str(index), "--json", "--rollouts", str(ROLLOUTS)],
                         capture_output=True, text=True)
    if run.returncode != 0:
        sys.exit("level %d: rate failed: %s" % (index + 1, run.stderr.strip()))
    f = json.loads(run.stdout)
    # The quick pace's figures under the players' own keys, "quick." first.
    for key, name, _ in PLAYERS:
        f["quick." + key] = f["quick"][name]
    return f


def board_facts(out, entry):
    with open(os.path.join(out, entry["board"])) as f:
        board = json.load(f)
    cells = board["cells"]
    return {
        "size": "%d x %d" % (board["width"], board["height"]),
        "width": board["width"], "height": board["height"],
        "cells": len(cells),
        "colours": len({c["colorId"] for c in cells}),
        "directions": len({c["direction"] for c in cells}),
        "forms": len(board["tray"]["forms"]),
        "colourSet": sorted({c["colorId"] for c in cells}),
        "shaped": len(cells) < board["width"] * board["height"],
    }


def curve_svg(figures, hard, camera):
    """Each player's win share against the level number, at rest above and
    at the quick pace below; hard levels and boards that need the camera
    marked."""
    w, panel, left, right, top, gap = 1200, 260, 50, 20, 30, 50
    h = top + 2 * panel + gap + 40
    pw = w - left - right
    n = len(figures)

    def x(i):
        return left + pw * i / max(1, n - 1)

    parts = ['<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d" '
             'font-family="sans-serif" font-size="12">' % (w, h, w, h),
             '<rect width="100%" height="100%" fill="white"/>']
    for p, (title, prefix) in enumerate((("at rest", ""), ("quick", "quick."))):
        y0 = top + p * (panel + gap)

        def y(v):
            return y0 + panel * (1 - v)

        parts.append('<text x="%d" y="%d" font-weight="bold">%s</text>' % (left, y0 - 8, title))
        for i in hard:
            parts.append('<line x1="%.1f" y1="%d" x2="%.1f" y2="%d" stroke="#f3c6c6"/>' % (x(i), y0, x(i), y0 + panel))
        for i in camera:
            parts.append('<rect x="%.1f" y="%d" width="3" height="6" fill="#888"/>' % (x(i) - 1.5, y0 + panel + 2))
        for v in (0, 0.1, 0.3, 0.6, 0.9, 1):
            parts.append('<line x1="%d" y1="%.1f" x2="%d" y2="%.1f" stroke="#ddd"/>' % (left, y(v), w - right, y(v)))
            parts.append('<text x="%d" y="%.1f" text-anchor="end">%d%%</text>' % (left - 6, y(v) + 4, v * 100))
        for i in range(0, n, 20):
            parts.append('<text x="%.1f" y="%d" text-anchor="middle">%d</text>' % (x(i), y0 + panel + 22, i + 1))
        for key, name, colour in PLAYERS:
            points = " ".join("%.1f,%.1f" % (x(i), y(f[prefix + key])) for i, f in enumerate(figures))
            parts.append('<polyline fill="none" stroke="%s" stroke-width="1.2" points="%s"/>' % (colour, points))
    for j, (key, name, colour) in enumerate(PLAYERS):
        parts.append('<text x="%d" y="16" fill="%s">%s</text>' % (left + 120 + 110 * j, colour, name))
    parts.append('<text x="%d" y="16" fill="#c07070">hard level</text>' % (left + 120 + 110 * len(PLAYERS)))
    parts.append('<text x="%d" y="16" fill="#888">needs the camera</text>' % (left + 220 + 110 * len(PLAYERS)))
    parts.append("</svg>")
    return "\n".join(parts) + "\n"


def percent(v):
    return "%d %%" % round(v * 100)


def mean(values):
    values = list(values)
    return sum(values) / len(values) if values else 0.0


def block_means(figures, key, size=20):
    return [mean(f[key] for f in figures[b:b + size]) for b in range(0, len(figures), size)]


def curve_checks(entries, figures):
    """The pack's figures against the curve it aims at: each line a claim
    and whether it holds."""
    n = len(figures)
    hard = [bool(e.get("isHardLevel")) for e in entries]
    partial = block_means(figures, "greedyPartial")
    out = []

    def claim(text, holds, detail=""):
        out.append("- %s %s%s" % ("holds:" if holds else "misses:", text, (" (" + detail + ")") if detail else ""))

    early = range(min(20, n))
    bad = [i + 1 for i in early if figures[i]["greedy"] < 0.95]
    claim("levels 1-20, greedy at least 95 %", not bad, "below: %s" % bad if bad else "")
    bad = [i + 1 for i in early if figures[i]["random"] < (0.85 if (i + 1) in LESSONS else 0.80)]
    claim("levels 1-20, random at least 80 % (lessons 85 %)", not bad, "below: %s" % bad if bad else "")
    for lo, hi, op, limit in ((1, 20, ">=", 0.9), (41, 60, "<=", 0.6), (121, 140, "<=", 0.3), (141, 160, "<=", 0.3),
                              (241, 260, "<=", 0.1), (261, 280, "<=", 0.1), (281, 300, "<=", 0.1)):
        if hi > n:
            continue
        m = partial[(lo - 1) // 20]
        claim("greedy-partial mean on %d-%d %s %d %%" % (lo, hi, op, limit * 100),
              m >= limit if op == ">=" else m <= limit, percent(m))
    bad = [i + 1 for i in range(n) if figures[i]["planner"] < 0.30]
    claim("the planner wins at least 30 % of every level", not bad, "below: %s" % bad if bad else "")
    missing = []
    for b in range(0, n, 10):
        block = range(b, min(n, b + 10))
        m = mean(figures[i]["greedyPartial"] for i in block)
        marked = [i for i in block if hard[i] and figures[i]["greedyPartial"] < m and i + 1 < n and
                  figures[i + 1]["greedyPartial"] > figures[i]["greedyPartial"]]
        if not marked:
            missing.append("%d-%d" % (b + 1, b + 10))
    claim("every block of ten has a marked hard level below its mean (greedy-partial) and a breather after it",
          not missing, "not in %s" % ", ".join(missing) if missing else "")
    spikes = []
    for key, name, _ in PLAYERS:
        for b in range(0, n, 10):
            block = range(b, min(n, b + 10))
            m = mean(figures[i][key] for i in block)
            spikes += ["%d (%s)" % (i + 1, name) for i in block if figures[i][key] > m + 0.30]
    claim("no level more than 30 points above its block of ten's mean, for any player", not spikes,
          "above: %s" % ", ".join(spikes) if spikes else "")
    bad = [i + 1 for i in range(n) if (i + 1) not in LESSONS and
           figures[i]["winningFirstTaps"] < (2 if hard[i] else 3)]
    claim("every level but the lessons keeps a solver win after three first taps (hard ones: two)", not bad,
          "fewer: %s" % bad if bad else "")
    return out


def write_table(author, out, jobs):
    levels = os.path.join(out, "levels.json")
    with open(levels) as f:
        entries = json.load(f)["levels"]
    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        figures = list(pool.map(lambda i: rate(author, levels, i), range(len(entries))))
    facts = [board_facts(out, e) for e in entries]
    hard = [i for i, e in enumerate(entries) if e.get("isHardLevel")]
    camera = [i for i in range(len(entries)) if needs_zoom_out(i + 1) and i + 1 not in LESSONS]
    with open(os.path.join(out, "curve.svg"), "w") as f:
        f.write(curve_svg(figures, hard, camera))
    colours = sorted({c for fa in facts for c in fa["colourSet"]})
    shapes = {}
    for i, fa in enumerate(facts):
        if (i + 1) not in KEPT:
            shapes.setdefault(plan(i + 1)["shape"] if fa["shaped"] else "rectangle", i + 1)
    rows = [
        "# The level pack", "",
        "Made by `tools/build-pack.py` with `grainfall-author generate`; the figures are",
        "`grainfall-author rate` (%d seeded games a player on the solver's model, at each pace);" % ROLLOUTS,
        "every level is proven by `tools/check-levels.sh` (validated, solved and won on",
        "the game, replayed through the driver to the win window, fitted to the screen, and won",
        "by its hints alone).", "",
        '<img src="curve.svg" alt="win shares of the ladder of players by level, at rest and quick" width="100%">', "",
        "The ladder of players, each seeded:", "",
        "- random: taps any group that can move;",
        "- greedy: taps a group that leaves the board whole into one shown form, else any;",
        "- greedy-partial: the same, and when none does, a group that leaves and a shown form takes part of;",
        "- planner: looks two taps ahead, weighing the cells the tray still wants and the buffer's room;",
        "- solver: plays the solver's line.", "",
        "Two paces: at rest, each tap once everything has settled; quick, each tap as soon as",
        "nothing on the board moves, while sand still flies and full forms are replaced (a cell",
        "that leaves then finds its form gone and goes to the buffer). The quick pace hangs on the",
        "sand's flight time, which depends on the screen and the zoom: each game is played at flight",
        "times of 1.0, 1.8, 2.6 and 3.4 s and the share is over all of them; games whose end the",
        "model cannot tell without the exact flight count as lost (`rate` also gives the share",
        "were they won). At the quick pace the solver taps its own line without its waits.", "",
        "- %d levels; %d hard; %d larger than the view after the intro (from level %d on, one in %d: %s);" % (
            len(entries), len(hard), len(camera), CAMERA_FROM, CAMERA_EVERY,
            ", ".join(str(i + 1) for i in camera)),
        "- colours used: %s;" % ", ".join(str(c) for c in colours),
        "- outlines of the generated levels and the level each first shows on: %s." % ", ".join(
            "%s %d" % (k, v) for k, v in sorted(shapes.items(), key=lambda kv: kv[1])),
        "- the newer outlines (%s) on levels %s;" % (
            ", ".join(sorted(set(LATE_SHAPES.values()), key=lambda name: min(n for n, s in LATE_SHAPES.items()
                                                                             if s == name))),
            ", ".join(str(n) for n in sorted(LATE_SHAPES))),
        "- long, interlocking groups (`--long-groups`) on levels %s; ways that cross groups which "
        "leave first (`--crossing`) on %s; a speed for each group (`--speeds`) on %s;" % tuple(
            ", ".join(str(n) for n in sorted(VARIETY) if knob in VARIETY[n]) for knob in
            ("long-groups", "crossing", "speeds")),
        "- the largest boards: %s." % "; ".join(
            "%d x %d on %s" % (w, h, ", ".join(str(n) for n in sorted(LARGE) if LARGE[n] == (w, h)))
            for w, h in sorted(set(LARGE.values()))), "",
        "## The curve", "",
    ] + curve_checks(entries, figures) + [
        "", "## Block means (per block of 20 levels)", "",
        "| levels | " + " | ".join(name for _, name, _ in PLAYERS) + " | " +
        " | ".join("quick " + name for _, name, _ in PLAYERS) + " |",
        "|---|" + "---|" * (2 * len(PLAYERS)),
    ]
    means = {key: block_means(figures, key) for key, _, _ in PLAYERS}
    quick = {key: block_means(figures, "quick." + key) for key, _, _ in PLAYERS}
    for b in range(len(means["random"])):
        rows.append("| %d-%d | " % (b * 20 + 1, min(len(entries), b * 20 + 20)) +
                    " | ".join(percent(means[key][b]) for key, _, _ in PLAYERS) + " | " +
                    " | ".join(percent(quick[key][b]) for key, _, _ in PLAYERS) + " |")
    rows += [
        "", "## The levels", "",
        "Shares at rest; quick: random / greedy / greedy-partial / planner / solver at the quick",
        "pace; first taps: of the first taps a player may make, those after which the solver still",
        "wins.", "",
        "| level | board | colours | ways | buffer | random | greedy | greedy-partial | planner | solver | quick | "
        "first taps | taps | hard | lesson |",
        "|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|",
    ]
    for i, (e, f, fa) in enumerate(zip(entries, figures, facts)):
        n = i + 1
        rows.append("| %d | %s%s | %d | %d | %d | %s | %s | %s | %s | %s | %s | %d of %d | %d | %s | %s |" % (
            n, fa["size"], " (camera)" if i in camera else "", fa["colours"], fa["directions"],
            e["bufferSlotsCount"], percent(f["random"]), percent(f["greedy"]), percent(f["greedyPartial"]),
            percent(f["planner"]), percent(f["solver"]),
            " / ".join("%d" % round(f["quick." + key] * 100) for key, _, _ in PLAYERS),
            f["winningFirstTaps"], f["firstTaps"], f["taps"], "yes" if e.get("isHardLevel") else "",
            LESSONS.get(n, "")))
    with open(os.path.join(out, "README.md"), "w") as f:
        f.write("\n".join(rows) + "\n")
    return figures, entries


# ---- Main

def kept_entries(path):
    """The pack's entry lines as written, so that the levels not remade keep
    their bytes; None past the end of a shorter pack."""
    with open(path) as f:
        text = f.read()
    lines = [line.strip().rstrip(",") for line in text.splitlines() if line.strip().startswith('{ "board"')]
    if len(lines) > LEVELS or [json.loads(line) for line in lines] != json.loads(text)["levels"]:
        sys.exit("build-pack: %s is not one entry a line; remake the whole pack" % path)
    return lines + [None] * (LEVELS - len(lines))


def main():
    root = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--build", default=os.path.join(root, "build", "release"))
    p.add_argument("--out", default=os.path.join(root, "assets", "levels"))
    p.add_argument("--jobs", type=int, default=min(6, os.cpu_count() or 1))
    p.add_argument("--only", help="comma-separated level numbers to remake; the rest are kept")
    p.add_argument("--table-only", action="store_true", help="only rate the pack and write its table")
    p.add_argument("--no-table", action="store_true", help="remake levels without rating the pack afterwards")
    args = p.parse_args()
    author = os.path.join(os.path.abspath(args.build), "grainfall-author")
    if not os.access(author, os.X_OK):
        sys.exit("build-pack: %s is not built" % author)
    out = os.path.abspath(args.out)
    os.makedirs(os.path.join(out, "boards"), exist_ok=True)
    for n in range(1, LEVELS + 1):
        if n in KEPT:
            continue
        k = plan(n)
        w, h = k["size"]
        if needs_zoom_out(n):
            if not fits(w, h, MIN_SCALE, board_position(w, h, k["scale"], MIN_SCALE)):
                sys.exit("build-pack: level %d does not fit the screen even fully zoomed out" % n)
        elif not fits(w, h, INTRO_SCALE, board_position(w, h, 1.0)):
            sys.exit("build-pack: level %d (%d x %d) does not fit the screen after the intro" % (n, w, h))

    if not args.table_only:
        entries = kept_entries(os.path.join(out, "levels.json"))
        wanted = set(range(1, LEVELS + 1)) - KEPT
        if args.only:
            wanted = {int(v) for v in args.only.split(",")}
        missing = [n for n in range(1, LEVELS + 1) if entries[n - 1] is None and n not in wanted]
        if missing:
            sys.exit("build-pack: levels %s are neither kept nor remade" % ",".join(map(str, missing)))
        failed = []
        with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
            futures = {pool.submit(make_level, author, out, n): n for n in sorted(wanted)}
            for future in concurrent.futures.as_completed(futures):
                n = futures[future]
                entry, note = future.result()
                if entry is None:
                    failed.append(n)
                    print("level %3d: none made, kept as it was: %s" % (n, note), flush=True)
                    continue
                entries[n - 1] = entry
                print("level %3d: %s" % (n, note.lstrip("# ")), flush=True)
        unmade = [n for n in failed if entries[n - 1] is None]
        if unmade:
            sys.exit("build-pack: no level made for %s, and none to keep" % ",".join(map(str, unmade)))
        for n, slots in LESSON_BUFFERS.items():
            entries[n - 1] = re.sub(r'"bufferSlotsCount": \d+', '"bufferSlotsCount": %d' % slots, entries[n - 1])
        with open(os.path.join(out, "levels.json"), "w") as f:
            f.write('{\n  "levels": [\n    ' + ",\n    ".join(entries) + "\n  ]\n}\n")
        for old in os.listdir(os.path.join(out, "boards")):
            m = re.match(r"level-(\d+)\.json$", old)
            if m and int(m.group(1)) > LEVELS:
                os.unlink(os.path.join(out, "boards", old))
    if args.no_table:
        return
    figures, entries = write_table(author, out, args.jobs)
    for line in curve_checks(entries, figures):
        print("build-pack: " + line[2:])

if __name__ == "__main__":
    main()
