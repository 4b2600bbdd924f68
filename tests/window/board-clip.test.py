#!/usr/bin/env python3
"""A board zoomed in far in a real window under Xvfb stays in its own area:
the top bar and the tray (its see-through buffer sockets too) look as they
did before the wheel zoomed the board in.
Usage: tests/window/board-clip.test.py [BUILD_DIR]"""
import os
import subprocess
import sys
import tempfile
import time

W, H = 540, 960
# The layout at this size: the top bar's 240 and the tray's 660 reference
# pixels, at half size. A few pixels of slack at the board's edges.
BAR_BOTTOM, TRAY_TOP = 120 - 4, H - 330 + 4


def fail(message):
    print("board-clip.test: " + message, file=sys.stderr)
    sys.exit(1)


def screen(path):
    subprocess.run(["import", "-window", "root", path], check=True)
    raw = subprocess.run(["convert", path, "-depth", "8", "rgb:-"], check=True, capture_output=True).stdout
    if len(raw) != W * H * 3:
        fail("the screenshot is not %d x %d" % (W, H))
    return raw


def differing(a, b, rows):
    out = []
    for y in rows:
        for x in range(0, W, 2):
            i = (y * W + x) * 3
            if sum(abs(a[i + k] - b[i + k]) for k in range(3)) > 12:
                out.append((x, y))
    return out


def inside(build):
    work = tempfile.mkdtemp()
    env = dict(os.environ, SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=os.path.join(work, "audio"))
    store = os.path.join(work, "store.txt")
    # Level 16, a board with no lesson, reached and last played: the game
    # opens on it.
    with open(store, "w") as f:
        f.write("grainfall-store 1\nLEVEL_INDEX 15\nLEVEL_MAX 15\n")
    game = subprocess.Popen([os.path.join(build, "grainfall"), "--window", "%dx%d" % (W, H), "--store", store],
                            env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        deadline = time.time() + 60
        while subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Grainfall$"],
                             capture_output=True).returncode != 0:
            if game.poll() is not None or time.time() > deadline:
                fail("no game window within 60 s")
            time.sleep(0.1)
        time.sleep(5)  # the first frame and the intro's zoom
        before = screen(os.path.join(work, "before.png"))
        subprocess.run(["xdotool", "mousemove", str(W // 2), str(H // 2 - 100)], check=True)
        for _ in range(12):
            subprocess.run(["xdotool", "click", "4"], check=True)
            time.sleep(0.05)
        time.sleep(2)
        after = screen(os.path.join(work, "after.png"))
        if not differing(before, after, range(BAR_BOTTOM + 10, TRAY_TOP - 10, 7)):
            fail("the wheel did not zoom the board in")
        leaks = differing(before, after, list(range(0, BAR_BOTTOM)) + list(range(TRAY_TOP, H)))
        if leaks:
            fail("the zoomed board shows outside its area, at %d places, first %s" % (len(leaks), leaks[:3]))
    finally:
        game.kill()
        game.wait()
    print("board-clip.test: passed")


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/release")
    if len(sys.argv) > 2 and sys.argv[2] == "--inside":
        inside(build)
        return
    sys.exit(subprocess.run(["xvfb-run", "-a", "-s", "-screen 0 %dx%dx24" % (W, H), sys.argv[0], build,
                             "--inside"]).returncode)


if __name__ == "__main__":
    main()
