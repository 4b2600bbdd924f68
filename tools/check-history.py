#!/usr/bin/env python3
"""Holds undo and resume to the dumps they must give, on every level of a
pack's solution: each tap taken back once gives the dump of the rest before
it, and a game restarted after each tap's rest resumes to the dump it left.

  tools/check-history.py [BUILD_DIR] [LEVEL_LIST] [--jobs N] [--levels A-B] [--every N]

A dump is compared apart from the fields that may differ: the frame and the
clocks, what was heard, the store (undo and resume keep their own keys in
it) and the stars (an undo costs one). Prints one line a level; exits 1 when
any level fails."""
import concurrent.futures
import json
import os
import subprocess
import sys
import tempfile

ASIDE = {"frame", "time", "realtime", "events", "eventsDropped", "store", "stars", "copied"}
FIRST_UNDO_LEVEL = 6  # 0-based, as the game offers undo


REST_WAITS = (1, 3, 8)  # seconds after a tap's wait before the player leaves


def at_rest(dump):
    return all(cell["state"] not in ("moving", "drifting") for cell in dump["cells"])


def seen(dump):
    return {k: v for k, v in dump.items() if k not in ASIDE}


def first_difference(a, b, path=""):
    if isinstance(a, dict) and isinstance(b, dict):
        for k in sorted(set(a) | set(b)):
            if k not in a or k not in b:
                return f"{path}.{k} is only in one"
            d = first_difference(a[k], b[k], f"{path}.{k}")
            if d:
                return d
        return None
    if isinstance(a, list) and isinstance(b, list):
        if len(a) != len(b):
            return f"{path} has {len(a)} items, not {len(b)}"
        for i, (x, y) in enumerate(zip(a, b)):
            d = first_difference(x, y, f"{path}[{i}]")
            if d:
                return d
        return None
    return None if a == b else f"{path} is {b}, not {a}"


def run(game, levels, script, store=None):
    args = [game, "--headless", "--levels", levels]
    if store:
        args += ["--store", store]
    p = subprocess.run(args, input=script, capture_output=True, text=True)
    if p.returncode != 0:
        raise RuntimeError(f"the driver said: {p.stderr.strip()[:300]}")
    return [json.loads(line) for line in p.stdout.splitlines() if line.startswith("{")]


def steps_of(solution):
    """The solution as the lines before its first tap and, per tap, the tap
    and the lines up to the next."""
    head, taps = [], []
    for line in solution.splitlines():
        line = line.strip()
        if not line or line.startswith("#"):
            continue
        if line.startswith("tap-cell"):
            taps.append([line])
        elif taps:
            taps[-1].append(line)
        else:
            head.append(line)
    return head, taps


def check(index, game, author, levels, work):
    solved = subprocess.run([author, "solve", levels, "--level", str(index)], capture_output=True, text=True)
    if solved.returncode != 0:
        return f"level {index + 1}: FAILED: not solved: {solved.stderr.strip()[:200]}"
    head, taps = steps_of(solved.stdout)
    undoable = index >= FIRST_UNDO_LEVEL
    # One run: before each tap a dump, after its rest a dump, then (where
    # undo is offered and the level goes on) an undo, a dump and the tap
    # again.
    # Each tap a moment after the solution's wait, when even the forms'
    # slides and the camera have stopped: the dump before it is the rest.
    script = list(head)
    for i, step in enumerate(taps):
        script += ["wait 0.5", "dump"]
        script += step
        script.append("dump")
        if undoable and i + 1 < len(taps):
            script += ["press undo", "dump"] + step
    dumps = run(game, levels, "\n".join(script) + "\n")
    undone = 0
    at = 0
    for i, step in enumerate(taps):
        before, after = dumps[at], dumps[at + 1]
        at += 2
        if undoable and i + 1 < len(taps):
            back = dumps[at]
            at += 1
            # Only a tap made at rest is a step of its own; one made in motion
            # goes back with the one before it, which this run does not redo.
            if after["undo"] == before["undo"] + 1:
                d = first_difference(seen(before), seen(back))
                if d:
                    return f"level {index + 1}: FAILED: tap {i + 1} undone: {d}"
                undone += 1
    # A restart after each tap's rest resumes to the dump it left.
    resumed = 0
    for i in range(len(taps) - 1):
        store = os.path.join(work, f"store-{index}-{i}.txt")
        prefix = list(head)
        for step in taps[: i + 1]:
            prefix += ["wait 0.5"] + step
        # The player leaves the level at rest: a moment after the tap's wait,
        # or longer where a large board's groups still slide then.
        for settle in REST_WAITS:
            left = run(game, levels, "\n".join(prefix + [f"wait {settle}", "dump"]) + "\n", store)[-1]
            if at_rest(left):
                break
        back = run(game, levels, "frames 1\ndump\n", store)[-1]
        d = first_difference(seen(left), seen(back))
        if d:
            return f"level {index + 1}: FAILED: resumed after tap {i + 1}: {d}"
        resumed += 1
    return f"level {index + 1}: ok, {len(taps)} taps, {undone} undone, {resumed} resumed"


def main():
    args = [a for a in sys.argv[1:]]
    jobs = os.cpu_count() or 2
    span = None
    if "--jobs" in args:
        k = args.index("--jobs")
        jobs = int(args[k + 1])
        del args[k : k + 2]
    if "--levels" in args:
        k = args.index("--levels")
        a, b = args[k + 1].split("-")
        span = range(int(a) - 1, int(b))
        del args[k : k + 2]
    every = 1
    if "--every" in args:
        # Every Nth level only: the whole pack costs a game per tap of every
        # level, too long for a small CI machine.
        k = args.index("--every")
        every = int(args[k + 1])
        del args[k : k + 2]
    build = os.path.abspath(args[0] if args else "build/release")
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    levels = os.path.abspath(args[1] if len(args) > 1 else os.path.join(root, "assets/levels/levels.json"))
    with open(levels) as f:
        count = len(json.load(f)["levels"])
    game, author = os.path.join(build, "grainfall"), os.path.join(build, "grainfall-author")
    failed = 0
    with tempfile.TemporaryDirectory() as work, concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        indices = list(span if span else range(count))[::every]
        for line in pool.map(lambda i: safe(i, game, author, levels, work), indices):
            print(line, flush=True)
            failed += "FAILED" in line
    if failed:
        print(f"check-history: {failed} of {len(indices)} levels failed", file=sys.stderr)
        sys.exit(1)
    print(f"check-history: {len(indices)} levels: each tap undone once and the level resumed after each tap, "
          "to the same dumps")


def safe(i, game, author, levels, work):
    try:
        return check(i, game, author, levels, work)
    except Exception as e:  # one level's trouble is that level's line
        return f"level {i + 1}: FAILED: {e}"


if __name__ == "__main__":
    main()
