// Every lesson of the early levels in a real browser at a phone's size, once
// with touch alone and once with a mouse alone: levels 1 and 6 by a tap (or
// click) on the lesson's tile, 7 by the restart button, 9 by dragging the
// map, 13 by the slider (fingers) or the wheel, and 14 by pinching with two
// fingers or by the wheel. Each level is reached from a store that already
// holds progress up to it, and each lesson's words must fit the device. The
// keyboard's Escape, in the mouse's run, pauses and resumes.
import { test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import path from "node:path";
import { dump, openGame, root, tapAt, toCss, waitForGame } from "./harness.mjs";

const bin = process.env.GRAINFALL_BIN || path.join(root, "build/release");
const levels = path.join(root, "assets/levels/levels.json");

// The lesson's tile: the first one the solver's winning taps use.
function firstTap(level) {
  const script = execFileSync(path.join(bin, "grainfall-author"), ["solve", levels, "--level", String(level)],
    { encoding: "utf8" });
  const tap = script.split("\n").map((l) => l.trim().split(/\s+/)).find((w) => w[0] === "tap-cell");
  return [Number(tap[1]), Number(tap[2])];
}

const frame = (page) => page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));

// Fingers through the browser's own touch input.
function fingers(cdp, page) {
  const point = (p, id) => ({ x: p.x, y: p.y, id, radiusX: 4, radiusY: 4, force: 1 });
  const touch = (type, points) => cdp.send("Input.dispatchTouchEvent", { type, touchPoints: points });
  return {
    tap: (p) => tapAt(cdp, page, p),
    async drag(from, to) {
      await touch("touchStart", [point(from, 1)]);
      await frame(page);
      for (let i = 1; i <= 5; ++i) {
        await touch("touchMove", [point({ x: from.x + (to.x - from.x) * i / 5, y: from.y + (to.y - from.y) * i / 5 }, 1)]);
        await frame(page);
      }
      await touch("touchEnd", []);
    },
    async pinch(centre) {
      const spread = (d) => [point({ x: centre.x - d, y: centre.y }, 1), point({ x: centre.x + d, y: centre.y }, 2)];
      await touch("touchStart", spread(30));
      await frame(page);
      for (const d of [40, 55, 70]) {
        await touch("touchMove", spread(d));
        await frame(page);
      }
      await touch("touchEnd", []);
    },
  };
}

// The mouse: clicks, a drag with the button held, the wheel.
function mouse(page) {
  return {
    tap: (p) => page.mouse.click(p.x, p.y),
    async drag(from, to) {
      await page.mouse.move(from.x, from.y);
      await page.mouse.down();
      await page.mouse.move(to.x, to.y, { steps: 5 });
      await page.mouse.up();
    },
    async wheel(p, notches) {
      await page.mouse.move(p.x, p.y);
      await page.mouse.wheel(0, -100 * notches);
    },
  };
}

const lessons = [
  { level: 0, name: "the first tap", act: (d, input, cell) => input.tap(cell) },
  { level: 5, name: "the buffer", act: (d, input, cell) => input.tap(cell), then: (d) => d.shown.slotsTutorial },
  { level: 6, name: "restart", act: (d, input) => input.tap(toCss(d.buttons.restart, d.viewport)),
    touchWords: ["Stuck? Start over!", "Tap here to restart the level"],
    mouseWords: ["Stuck? Start over!", "Click here to restart the level"] },
  { level: 8, name: "dragging the map", act: (d, input) => {
      const c = toCss([d.layout.board[0], d.layout.board[1]], d.viewport);
      return input.drag(c, { x: c.x + 40, y: c.y + 10 });
    },
    touchWords: ["Drag with one finger", "to look around the board"],
    mouseWords: ["Drag with the mouse", "to look around the board"] },
  { level: 12, name: "the slider", act: (d, input) => {
      if (input.wheel) return input.wheel(toCss([d.layout.board[0], d.layout.board[1]], d.viewport), -1);
      const [x, y] = d.slider.rect;
      const knob = toCss([x, y], d.viewport);
      return input.drag(knob, { x: knob.x, y: knob.y - 40 });
    },
    touchWords: ["Slide the bar to zoom", "up for closer, down for wider"],
    mouseWords: ["Slide the bar or scroll to zoom", "up for closer, down for wider"] },
  { level: 13, name: "zooming", act: (d, input) => {
      const c = toCss([d.layout.board[0], d.layout.board[1]], d.viewport);
      return input.wheel ? input.wheel(c, 1) : input.pinch(c);
    },
    touchWords: ["Pinch with two fingers", "to zoom in and out"],
    mouseWords: ["Pinch or scroll to zoom", "or slide the bar at the right"] },
];

for (const device of ["touch", "mouse"]) {
  test(`every lesson ends with ${device} alone`, async (t) => {
    const phone = await openGame(t, { touch: device === "touch" });
    const { server, page, cdp, failWithLogs } = phone;
    const input = device === "touch" ? fingers(cdp, page) : mouse(page);
    await page.goto(server.url);
    await waitForGame(page).catch(failWithLogs);

    for (const lesson of lessons) {
      await t.test(`level ${lesson.level + 1}: ${lesson.name}`, async () => {
        const store = `grainfall-store 2\nLEVEL_INDEX ${lesson.level}\nLEVEL_MAX ${lesson.level}\nend\n`;
        await page.evaluate((text) => localStorage.setItem("grainfall.store", text), store);
        await page.reload();
        await waitForGame(page).catch(failWithLogs);
        // Past the intro's zoom (the map's scale has settled), with the
        // lesson's hand or window up.
        await page.waitForTimeout(2500);
        await page.waitForFunction((level) => {
          const d = grainfall.dump();
          const settled = d.map.scale === window.lastScale;
          window.lastScale = d.map.scale;
          return settled && d.levelIndex === level && d.isGame && d.tutorial.active && d.tutorial.canTap &&
            (d.shown.hand || d.lessonWords.length > 0);
        }, lesson.level, { timeout: 15000, polling: 250 }).catch(failWithLogs);
        const d = await dump(page);
        assert.equal(d.mouse, device === "mouse", "a mouse is there exactly when it is");
        const words = device === "mouse" ? lesson.mouseWords : lesson.touchWords;
        if (words) assert.deepEqual(d.lessonWords, words);

        let cell = null;
        if (d.shown.hand) {
          const [x, y] = firstTap(lesson.level);
          const found = d.cells.find((c) => c.index[0] === x && c.index[1] === y && c.state === "idle");
          assert.ok(found, `the lesson's tile ${x} ${y} is on the board`);
          cell = toCss(found.screen, d.viewport);
        }
        await lesson.act(d, input, cell);
        await page.waitForFunction(() => !grainfall.dump().tutorial.active, null, { timeout: 5000 })
          .catch(async (e) => failWithLogs(new Error(`${e.message}: the lesson did not end; tutorial ${JSON.stringify((await dump(page)).tutorial)}`)));
        const after = await dump(page);
        if (lesson.then) assert.ok(lesson.then(after), "what follows the lesson shows");
        assert.equal(after.mouse, device === "mouse");
      });
    }

    if (device === "mouse") {
      await t.test("Escape pauses and resumes", async () => {
        await page.keyboard.press("Escape");
        await page.waitForFunction(() => grainfall.dump().isPause, null, { timeout: 5000 });
        await page.keyboard.press("Escape");
        await page.waitForFunction(() => !grainfall.dump().isPause, null, { timeout: 5000 });
      });
    }
  });
}
