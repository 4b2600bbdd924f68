#!/usr/bin/env python3
"""Writes the large boards and level lists the hint's benchmarks play.

A board of W x H cells in 2 x 2 blocks, each block one group of a seeded
random colour and direction, with forms of nine slots that take every cell
it holds; the lists put it at the index where the hint is tried (all other
levels are the small pair board).

    bench/make-hint-boards.py   (writes into bench/data; same seed, same files)
"""
import json
import os
import random

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data")


def board(width, height, colors, seed):
    rng = random.Random(seed)
    cells, counts = [], {}
    blocks = {}
    for y in range(height):
        for x in range(width):
            key = (x // 2, y // 2)
            if key not in blocks:
                blocks[key] = (rng.randint(1, colors), rng.choice([0, 0, 0, 1, 2, 3]), len(blocks))
            color, direction, group = blocks[key]
            counts[color] = counts.get(color, 0) + 1
            cells.append({"position": [x - (width - 1) / 2, y - (height - 1) / 2], "index": [x, y],
                          "colorId": color, "direction": direction, "groupId": group})
    forms = []
    for color in sorted(counts):
        left = counts[color]
        while left > 0:
            n = min(9, left)
            forms.append([[color] * min(3, n - r * 3) for r in range((n + 2) // 3)])
            left -= n
    rng.shuffle(forms)
    return {"width": width, "height": height, "position": [0, 2.5, 0], "scale": 1, "cells": cells,
            "tray": {"formsCount": 3, "forms": forms}}


PAIR = {"width": 3, "height": 3, "position": [0, 2.5, 0],
        "cells": [{"position": [-1, -1], "colorId": 1, "direction": 0},
                  {"position": [-1, 0], "colorId": 1, "direction": 0},
                  {"position": [1, 1], "colorId": 2, "direction": 3}],
        "tray": {"forms": [[[1, 1]], [[2]]]}}


def write(name, data):
    with open(os.path.join(HERE, name), "w") as f:
        if "cells" in data and len(data["cells"]) > 10:
            head = {k: v for k, v in data.items() if k != "cells"}
            f.write("{\n")
            for k in ("width", "height", "position", "scale"):
                f.write('  "%s": %s,\n' % (k, json.dumps(head[k])))
            f.write('  "cells": [\n')
            f.write(",\n".join("    " + json.dumps(c) for c in data["cells"]))
            f.write('\n  ],\n  "tray": %s\n}\n' % json.dumps(head["tray"]))
        else:
            json.dump(data, f, indent=1)
            f.write("\n")


def level_list(name, big, index):
    entry = {"formsPosition": [0, -6.6, 0], "bufferPosition": [0, -4.2, 0], "bufferSlotsCount": 6,
             "allowDrag": True, "allowZoom": True, "showZoomSlider": True}
    levels = [dict(entry, board="hint-pair.json") for _ in range(index)] + [dict(entry, board=big)]
    write(name, {"levels": levels})


write("hint-pair.json", PAIR)
write("hint-board-16x24.json", board(16, 24, 3, 16024))
write("hint-board-64x64.json", board(64, 64, 3, 6464))
level_list("hint-levels-16x24.json", "hint-board-16x24.json", 6)
level_list("hint-levels-64x64.json", "hint-board-64x64.json", 10)
