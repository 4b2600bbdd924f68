#!/usr/bin/env python3
"""Builds the shipped level pack: boards of grouped, arrowed cells and the
forms their colours fill, drawn from a seeded random source so that a run
repeats, kept only when the solver wins them, and ordered by how hard the
solver found them.

    tools/make-levels.py --author build/release/grainfall-author [--out assets/levels]

Every kept level is solved with the game check off (fast); tools/check-levels.sh
then solves every shipped level on the game and replays it through the driver.

Sections, each opening with a "# ---- " line:
    Board files     writing a board's JSON
    Boards          random groups grown on a grid
    Forms           the forms that the board's colours fill; the board's final order
    Solving         the author tool's solver on a candidate
    The plan        the pack's levels in order: sizes, colours, lessons
    Making a level  tries until the solver wins one
    The table       the pack's README table
    Main            the command line
"""

import argparse
import json
import math
import os
import random
import re
import subprocess
import sys
import tempfile

UP, DOWN, LEFT, RIGHT = 0, 1, 2, 3
STEPS = {UP: (0, 1), DOWN: (0, -1), LEFT: (-1, 0), RIGHT: (1, 0)}

FORMS_POSITION = [0, -6.6, 0]
BUFFER_POSITION = [0, -4.2, 0]


# ---- Board files ----

def number(v):
    return str(int(v)) if float(v).is_integer() else repr(float(v))


def cell_line(c):
    return ('{ "name": "%s", "position": [%s, %s, 0], "index": [%d, %d], "colorId": %d, '
            '"direction": %d, "groupId": %d, "speed": 4, "isTutorialCell": %s }') % (
        c["name"], number(c["px"]), number(c["py"]), c["x"], c["y"], c["color"], c["dir"],
        c["group"], "true" if c.get("tutorial") else "false")


def board_text(w, h, cells, forms, forms_count=3, position=(0, 2.5, 0)):
    out = ["{", '  "width": %d,' % w, '  "height": %d,' % h,
           '  "position": [%s, %s, %s],' % tuple(number(p) for p in position),
           '  "scale": 1,', '  "cells": [']
    out.append(",\n".join("    " + cell_line(c) for c in cells))
    out.append("  ],")
    out.append('  "tray": {')
    out.append('    "formsCount": %d,' % forms_count)
    out.append('    "width": 3,')
    out.append('    "height": 3,')
    out.append('    "forms": [')
    form_texts = []
    for form in forms:
        rows = ",\n       ".join("[" + ", ".join(str(v) for v in row) + "]" for row in form)
        form_texts.append("      [" + rows + "]")
    out.append(",\n".join(form_texts))
    out.append("    ]")
    out.append("  }")
    out.append("}")
    return "\n".join(out) + "\n"


# ---- Boards ----

class Board:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.at = {}
        self.cells = []

    def free(self, x, y):
        return 0 <= x < self.w and 0 <= y < self.h and (x, y) not in self.at

    def add(self, x, y, color, direction, group):
        c = {"x": x, "y": y, "color": color, "dir": direction, "group": group}
        self.at[(x, y)] = c
        self.cells.append(c)
        return c


def grow_group(board, rng, x, y, size):
    shape = [(x, y)]
    while len(shape) < size:
        options = [(sx + dx, sy + dy) for sx, sy in shape for dx, dy in STEPS.values()
                   if board.free(sx + dx, sy + dy) and (sx + dx, sy + dy) not in shape]
        if not options:
            break
        shape.append(rng.choice(options))
    return shape


def random_board(rng, w, h, colors, sizes, fill, lane_bias):
    """Groups of random shapes; a group's direction leans toward the nearer edge
    by `lane_bias` so that easy boards open up and hard ones jam."""
    board = Board(w, h)
    next_group = 1
    spots = [(x, y) for y in range(h) for x in range(w)]
    rng.shuffle(spots)
    for (x, y) in spots:
        if not board.free(x, y) or rng.random() > fill:
            continue
        shape = grow_group(board, rng, x, y, rng.choice(sizes))
        color = rng.choice(colors)
        cx = sum(p[0] for p in shape) / len(shape)
        cy = sum(p[1] for p in shape) / len(shape)
        if rng.random() < lane_bias:
            dist = {LEFT: cx, RIGHT: w - 1 - cx, DOWN: cy, UP: h - 1 - cy}
            direction = min(dist, key=lambda d: (dist[d], rng.random()))
        else:
            direction = rng.choice([UP, DOWN, LEFT, RIGHT])
        # A touching group of the same colour and direction would merge with
        # this one: keep them apart by number.
        touching = any(
            (px + dx, py + dy) in board.at and board.at[(px + dx, py + dy)]["color"] == color
            and board.at[(px + dx, py + dy)]["dir"] == direction
            for px, py in shape for dx, dy in STEPS.values())
        group = next_group if touching else -1
        if touching:
            next_group += 1
        for px, py in shape:
            board.add(px, py, color, direction, group)
    return board


# ---- Forms ----

FORM_SHAPES = {
    # slot count -> shapes as rows of 1 (slot) and 0 (hole), top row first
    2: [[[1, 1]]],
    3: [[[1, 1, 1]], [[0, 1], [1, 1]], [[1, 1], [1]]],
    4: [[[1, 1], [1, 1]], [[1, 1, 1], [1]], [[0, 1, 1], [1, 1]]],
    5: [[[1, 1, 1], [1, 1]], [[0, 1, 0], [1, 1, 1], [0, 1]], [[1, 1], [1, 1, 1]]],
    6: [[[1, 1, 1], [1, 1, 1]], [[1, 1, 1], [1, 1], [1]], [[0, 1, 1], [1, 1, 1], [1]]],
    7: [[[1, 1, 1], [1, 1, 1], [1]], [[0, 1, 1], [1, 1, 1], [1, 1]]],
    8: [[[1, 1, 1], [1, 0, 1], [1, 1, 1]], [[1, 1, 1], [1, 1, 1], [1, 1]]],
    9: [[[1, 1, 1], [1, 1, 1], [1, 1, 1]]],
}


def make_forms(rng, counts, min_size, max_size, mix):
    """Splits the board's colours into forms. With `mix` a form may take two
    or three colours; the game sorts a form's colours into runs anyway."""
    pool = []
    for color, n in counts.items():
        pool += [color] * n
    # Colours in runs, so that most forms want one or two colours.
    by_color = {}
    for c in pool:
        by_color.setdefault(c, 0)
        by_color[c] += 1
    chunks = []
    for color, n in by_color.items():
        while n > 0:
            k = min(n, rng.randint(min_size, max_size))
            if 0 < n - k < 2 and n <= 9:
                k = n
            chunks.append([color] * k)
            n -= k
    rng.shuffle(chunks)
    forms = []
    while chunks:
        chunk = chunks.pop()
        while (mix and chunks and len(chunk) + len(chunks[-1]) <= 9 and rng.random() < mix):
            chunk += chunks.pop()
        forms.append(chunk)
    out = []
    for slots in forms:
        n = len(slots)
        while n not in FORM_SHAPES:
            n += 1
        shape = rng.choice(FORM_SHAPES[n])
        holes = sum(r.count(1) for r in shape) - len(slots)
        values = list(slots)
        rows = []
        for r in shape:
            row = []
            for v in r:
                if v == 1 and holes > 0 and rng.random() < 0.5:
                    row.append(0)
                    holes -= 1
                elif v == 1 and values:
                    row.append(values.pop())
                else:
                    row.append(0)
            rows.append(row)
        # Anything left over fills the holes from the end.
        for r in reversed(rows):
            for i in range(len(r)):
                if r[i] == 0 and values:
                    r[i] = values.pop()
        out.append(rows)
    return out


def finish(board):
    """Names, positions from indices, file order by row then column."""
    board.cells.sort(key=lambda c: (c["y"], c["x"]))
    for i, c in enumerate(board.cells):
        c["name"] = "Cell %d" % i
        c["px"] = c["x"] - (board.w - 1) / 2
        c["py"] = c["y"] - (board.h - 1) / 2
    return board.cells


# ---- Solving ----

SOLVED = re.compile(r"# (\d+) taps, the fewest the solver finds \((\d+) states searched")


def solve(author, text, max_states, buffer_slots):
    with tempfile.TemporaryDirectory() as folder:
        with open(os.path.join(folder, "board.json"), "w") as f:
            f.write(text)
        with open(os.path.join(folder, "levels.json"), "w") as f:
            json.dump({"levels": [{"board": "board.json", "formsPosition": FORMS_POSITION,
                                   "bufferPosition": BUFFER_POSITION,
                                   "bufferSlotsCount": buffer_slots}]}, f)
        run = subprocess.run([author, "solve", os.path.join(folder, "levels.json"), "--level", "0",
                              "--no-check", "--max-states", str(max_states)],
                             capture_output=True, text=True, timeout=120)
    m = SOLVED.search(run.stdout)
    if run.returncode != 0 or not m:
        return None
    return int(m.group(1)), int(m.group(2))


# ---- The plan ----

# The pack's plan: one entry per level in play order. Sizes, palette, group
# sizes, and how much the directions favour the way out (lower is harder).
PLAN = [
    # 1: the first tap (tutorial cell)
    dict(w=3, h=3, colors=[1, 2], sizes=[3], fill=1.0, bias=1.0, buffer=6, tutorial=True),
    dict(w=3, h=4, colors=[1, 3], sizes=[2, 3], fill=1.0, bias=1.0, buffer=6),
    dict(w=4, h=4, colors=[2, 4], sizes=[2, 3, 4], fill=0.9, bias=0.9, buffer=6),
    dict(w=4, h=4, colors=[1, 2, 3], sizes=[2, 3], fill=0.9, bias=0.8, buffer=6),
    dict(w=4, h=5, colors=[3, 4, 5], sizes=[2, 3, 4], fill=0.9, bias=0.8, buffer=6),
    # 6: the buffer lesson (tutorial cell whose colour waits in the buffer)
    dict(w=4, h=5, colors=[1, 2, 6], sizes=[2, 3], fill=0.9, bias=1.0, buffer=5, buffer_lesson=True),
    # 7: the restart lesson
    dict(w=5, h=5, colors=[2, 5, 7], sizes=[2, 3, 4], fill=0.9, bias=0.8, buffer=6),
    dict(w=5, h=5, colors=[1, 4, 8], sizes=[1, 2, 3], fill=0.9, bias=0.75, buffer=6),
    # 9: larger than the screen: drag
    dict(w=11, h=8, colors=[3, 6, 9, 10], sizes=[3, 4, 5], fill=0.85, bias=0.9, buffer=6, big=True),
    dict(w=5, h=6, colors=[5, 7, 11], sizes=[2, 3, 4], fill=0.9, bias=0.7, buffer=6),
    dict(w=5, h=6, colors=[1, 2, 12, 3], sizes=[2, 3], fill=0.9, bias=0.7, buffer=6),
    dict(w=6, h=6, colors=[4, 6, 8, 9], sizes=[2, 3, 4], fill=0.85, bias=0.7, buffer=6),
    # 13 and 14: large enough for the slider and the pinch
    dict(w=12, h=12, colors=[1, 5, 7, 10, 11], sizes=[4, 5, 6], fill=0.75, bias=1.0, buffer=6, big=True),
    dict(w=12, h=12, colors=[2, 3, 6, 9, 12], sizes=[4, 5, 6], fill=0.75, bias=1.0, buffer=6, big=True),
]
# The rest: rising size, colours and jams.
LATER = [
    (6, 6, 4, 0.65, 6), (6, 6, 4, 0.6, 6), (6, 7, 5, 0.6, 6), (6, 7, 5, 0.55, 5),
    (6, 7, 5, 0.55, 5), (7, 7, 5, 0.5, 5), (7, 7, 6, 0.5, 5), (7, 7, 6, 0.45, 5),
    (7, 8, 6, 0.45, 5), (7, 8, 6, 0.4, 5), (7, 8, 7, 0.4, 5), (7, 8, 7, 0.35, 4),
    (7, 8, 7, 0.35, 4), (7, 8, 8, 0.3, 4), (7, 8, 8, 0.3, 4), (7, 8, 8, 0.25, 4),
    (7, 8, 9, 0.25, 4), (7, 8, 9, 0.2, 4), (7, 8, 9, 0.2, 4), (7, 8, 10, 0.15, 4),
    (7, 8, 10, 0.15, 4), (7, 8, 11, 0.1, 4), (7, 8, 12, 0.1, 4), (7, 8, 12, 0.05, 4),
    (7, 8, 10, 0.15, 5), (7, 8, 10, 0.15, 5),
]


def later_plans(rng):
    plans = []
    for i, (w, h, n, bias, buf) in enumerate(LATER):
        palette = list(range(1, 13))
        rng.shuffle(palette)
        plans.append(dict(w=w, h=h, colors=sorted(palette[:n]), sizes=[1, 2, 3, 4, 5, 6],
                          fill=0.9, bias=bias, buffer=buf, mix=0.4 if i > 6 else 0.2))
    return plans


# ---- Making a level ----

def make_level(author, rng, plan, number_, tries):
    best = None
    for _ in range(tries):
        board = random_board(rng, plan["w"], plan["h"], plan["colors"], plan["sizes"],
                             plan["fill"], plan["bias"])
        if len({c["color"] for c in board.cells}) < len(plan["colors"]):
            continue
        cells = finish(board)
        counts = {}
        for c in cells:
            counts[c["color"]] = counts.get(c["color"], 0) + 1
        forms = make_forms(rng, counts, 2 if plan["w"] <= 4 else 3, 6 if plan["w"] <= 5 else 9,
                           plan.get("mix", 0.0))
        forms_count = 3
        if plan.get("tutorial"):
            # The first tap must be on the tutorial cell: the lowest left one.
            cells[0]["tutorial"] = True
        if plan.get("buffer_lesson"):
            # The tutorial cell's colour comes last in the queue, so its cells
            # wait in the buffer until their form arrives.
            lesson = cells[0]["color"]
            forms.sort(key=lambda f: any(v == lesson for row in f for v in row))
            forms_count = 2
            cells[0]["tutorial"] = True
        text = board_text(plan["w"], plan["h"], cells, forms, forms_count)
        got = solve(author, text, 60000, plan["buffer"])
        if not got:
            continue
        taps, states = got
        if plan.get("buffer_lesson") and len(forms) < 3:
            continue
        score = (taps, states)
        if best is None or score > best[0] or not plan.get("hardest", True):
            best = (score, text)
            if not plan.get("hardest", True):
                break
    if best is None:
        if plan["buffer"] >= 8:
            sys.exit("level %d: no solvable board in %d tries" % (number_, tries))
        # Too jammed to solve: let more groups head for the nearer edge, and
        # once they all do, give the tray more room.
        easier = dict(plan, bias=min(1.0, plan["bias"] + 0.15),
                      buffer=plan["buffer"] + (1 if plan["bias"] >= 0.6 else 0))
        return make_level(author, rng, easier, number_, tries)
    return best[1], best[0], plan


# ---- The table ----

LESSONS = {0: "first tap (tutorial cell)", 5: "the buffer (tutorial cell)", 6: "restart",
           8: "drag the map", 12: "zoom slider", 13: "pinch zoom"}


def write_table(author, out, made):
    """The pack at a glance, with each level's fewest taps as the solver finds
    them on the game (the same solve CI runs)."""
    levels = os.path.join(out, "levels.json")
    rows = ["# The level pack", "",
            "Made by `tools/make-levels.py`; every level is checked by `tools/check-levels.sh`.",
            "Taps: the fewest the solver finds for a player who lets everything settle",
            "between taps, checked on the game.", "",
            "| level | board | colours | groups | taps | states searched | buffer | hard | lesson |",
            "|---|---|---|---|---|---|---|---|---|"]
    with open(levels) as f:
        entries = json.load(f)["levels"]
    for i, (plan, text, _, _) in enumerate(made):
        run = subprocess.run([author, "solve", levels, "--level", str(i)], capture_output=True, text=True)
        m = SOLVED.search(run.stdout)
        if run.returncode != 0 or not m:
            sys.exit("level %d: the shipped level does not solve on the game: %s" % (i + 1, run.stderr))
        board = json.loads(text)
        colors = len({c["colorId"] for c in board["cells"]})
        groups = count_groups(board)
        rows.append("| %d | %d x %d | %d | %d | %s | %s | %d | %s | %s |" % (
            i + 1, board["width"], board["height"], colors, groups, m.group(1), m.group(2),
            entries[i]["bufferSlotsCount"], "yes" if entries[i]["isHardLevel"] else "",
            LESSONS.get(i, "")))
    with open(os.path.join(out, "README.md"), "w") as f:
        f.write("\n".join(rows) + "\n")


def count_groups(board):
    at = {tuple(c["index"]): c for c in board["cells"]}
    seen, groups = set(), 0
    for c in board["cells"]:
        key = tuple(c["index"])
        if key in seen:
            continue
        groups += 1
        stack = [key]
        seen.add(key)
        while stack:
            x, y = stack.pop()
            here = at[(x, y)]
            for dx, dy in STEPS.values():
                n = at.get((x + dx, y + dy))
                k = (x + dx, y + dy)
                if n and k not in seen and all(n[f] == here[f] for f in ("colorId", "direction", "groupId")):
                    seen.add(k)
                    stack.append(k)
    return groups


# ---- Main ----

def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--author", required=True, help="the grainfall-author binary")
    p.add_argument("--out", default=os.path.join(os.path.dirname(__file__), "..", "assets", "levels"))
    p.add_argument("--seed", type=int, default=7)
    p.add_argument("--tries", type=int, default=12)
    p.add_argument("--cache", help="a file that keeps each level made, so a rerun skips it")
    args = p.parse_args()
    cache = {}
    if args.cache and os.path.exists(args.cache):
        with open(args.cache) as f:
            cache = json.load(f)
    rng = random.Random(args.seed)
    plans = PLAN + later_plans(rng)
    os.makedirs(os.path.join(args.out, "boards"), exist_ok=True)
    made = []
    for i, plan in enumerate(plans):
        key = "%d %s" % (i, json.dumps(plan, sort_keys=True))
        if key in cache:
            text, taps, states, plan = cache[key]
        else:
            text, (taps, states), plan = make_level(args.author, rng, plan, i + 1, args.tries)
            if args.cache:
                cache[key] = [text, taps, states, plan]
                with open(args.cache, "w") as f:
                    json.dump(cache, f)
        made.append((plan, text, taps, states))
        print("level %2d: %dx%d, %d colours, %d taps, %d states" %
              (i + 1, plan["w"], plan["h"], len(plan["colors"]), taps, states), flush=True)
    # The tutorial levels keep their places; the later ones go by difficulty.
    fixed = len(PLAN)
    tail = sorted(made[fixed:], key=lambda m: (m[2] + 2 * math.log(m[3] + 1)))
    made = made[:fixed] + tail
    hard_from = len(made) - 8
    entries = []
    for i, (plan, text, taps, states) in enumerate(made):
        name = "boards/level-%03d.json" % (i + 1)
        with open(os.path.join(args.out, name), "w") as f:
            f.write(text)
        hard = i >= hard_from and (i - hard_from) % 2 == 1
        entries.append('    { "board": "%s", "formsPosition": [0, -6.6, 0], "bufferPosition": [0, -4.2, 0], '
                       '"bufferSlotsCount": %d, "allowDrag": true, "allowZoom": true, "showZoomSlider": true, '
                       '"isHardLevel": %s }' % (name, plan["buffer"], "true" if hard else "false"))
    with open(os.path.join(args.out, "levels.json"), "w") as f:
        f.write('{\n  "levels": [\n' + ",\n".join(entries) + "\n  ]\n}\n")
    write_table(args.author, args.out, made)
    # Boards of an earlier, longer pack would linger.
    for old in os.listdir(os.path.join(args.out, "boards")):
        m = re.match(r"level-(\d+)\.json$", old)
        if m and int(m.group(1)) > len(made):
            os.unlink(os.path.join(args.out, "boards", old))


if __name__ == "__main__":
    main()
