// The web build played in a real browser at a phone's viewport: the first
// frame, level 1 won by touches on the cells the dump places, the level kept
// across a reload, a screenshot that shows the tiles where the dump says,
// and the game loading again once the server is gone.
import { test } from "node:test";
import assert from "node:assert/strict";
import { readFileSync, writeFileSync } from "node:fs";
import path from "node:path";
import { decodePng } from "./png.mjs";
import { dump, levelOneSolution, openGame, playByTouches, quietly, root, setHidden, tapAt, toCss, waitForGame } from "./harness.mjs";

function colourOf(colorId) {
  const library = JSON.parse(readFileSync(path.join(root, "assets/colors.json"), "utf8")).colors;
  const hex = library.find((c) => c.colorId === colorId).color;
  return [1, 3, 5].map((i) => parseInt(hex.slice(i, i + 2), 16));
}

// Screen pixels between neighbouring cells, from the cells' own places.
function cellPitch(cells) {
  const [a, b] = cells;
  const steps = Math.hypot(a.index[0] - b.index[0], a.index[1] - b.index[1]);
  return Math.hypot(a.screen[0] - b.screen[0], a.screen[1] - b.screen[1]) / steps;
}

test("the web build in a phone's browser", async (t) => {
  const phone = await openGame(t);
  const { server, page, cdp, failWithLogs } = phone;

  await t.test("shows its first frame at the phone's size", async () => {
    await page.goto(server.url);
    const ms = await waitForGame(page).catch(failWithLogs);
    console.log(`first frame ${ms.toFixed(0)} ms after navigation`);
    // Read before any gesture of the test's own, once the sound is opened.
    for (let i = 0; i < 100 && !(await quietly(page, "!!Module.gfAudio")); ++i) await page.waitForTimeout(20);
    const sound = await quietly(page, "Module.gfAudio ? Module.gfAudio.ctx.state : 'none'");
    const d = await dump(page);
    assert.deepEqual(d.viewport, { cssWidth: 390, cssHeight: 844, devicePixelRatio: 3 });
    assert.deepEqual(d.layout.screen, [1170, 2532]);
    assert.equal(d.levelIndex, 0);
    assert.ok(d.cells.length > 0);
    assert.notEqual(sound, "running", "no sound before a touch");
  });

  await t.test("plays level 1 to its win window by touches", async () => {
    await playByTouches(cdp, page, levelOneSolution());
    await page.waitForFunction(() => grainfall.dump().shown.win, null, { timeout: 15000 });
    assert.ok(await page.evaluate(() => window.vibrations.length) > 0, "the taps were felt");
  });

  await t.test("sounds after the first touch, and holds it while hidden", async () => {
    await page.waitForFunction(() => Module.gfAudio.ctx.state === "running", null, { timeout: 5000 });
    await setHidden(page, true);
    await page.waitForFunction(() => Module.gfAudio.ctx.state === "suspended", null, { timeout: 5000 });
    await setHidden(page, false);
    await page.waitForFunction(() => Module.gfAudio.ctx.state === "running", null, { timeout: 5000 });
  });

  await t.test("finds the stored level after a reload", async () => {
    // The win window's next button, pressed as a finger would.
    await page.waitForFunction(() => grainfall.dump().buttons.next, null, { timeout: 10000 });
    const won = await dump(page);
    await tapAt(cdp, page, toCss(won.buttons.next, won.viewport));
    await page.waitForFunction(() => grainfall.dump().levelIndex === 1, null, { timeout: 5000 });
    const before = await dump(page);
    assert.equal(before.store.LEVEL_INDEX, 1);
    await page.reload();
    await waitForGame(page);
    const after = await dump(page);
    assert.equal(after.levelIndex, 1);
    assert.equal(after.store.LEVEL_INDEX, 1);
  });

  await t.test("vibrates no more once the player's switch is off", async () => {
    // Past the level's intro, by the game's own clock.
    await page.waitForFunction(() => grainfall.dump().time > 3 && grainfall.dump().realtime > 3, null,
      { timeout: 30000 });
    const press = async (name) => {
      await page.waitForFunction((n) => grainfall.dump().buttons[n], name, { timeout: 5000 });
      const d = await dump(page);
      await tapAt(cdp, page, toCss(d.buttons[name], d.viewport));
    };
    await press("pause");
    await press("vibration");
    await page.waitForFunction(() => grainfall.dump().store.vibration_enabled === 0, null, { timeout: 5000 });
    await press("resume");
    await page.waitForFunction(() => !grainfall.dump().shown.pause, null, { timeout: 5000 });
    const before = await page.evaluate(() => window.vibrations.length);
    const d = await dump(page);
    const cell = d.cells.find((c) => c.state === "idle");
    await tapAt(cdp, page, toCss(cell.screen, d.viewport));
    await page.waitForTimeout(1500);
    assert.equal(await page.evaluate(() => window.vibrations.length), before);
  });

  await t.test("draws the tiles where the dump says", async () => {
    await page.waitForTimeout(1000);
    const d = await dump(page);
    // GRAINFALL_SCREENSHOT=FILE keeps the picture for a person to look at.
    const png = await page.screenshot();
    if (process.env.GRAINFALL_SCREENSHOT) writeFileSync(process.env.GRAINFALL_SCREENSHOT, png);
    const shot = decodePng(png);
    assert.equal(shot.width, 1170);
    const colours = new Set();
    for (let y = 0; y < shot.height; y += 37)
      for (let x = 0; x < shot.width; x += 37) colours.add(shot.at(x, y).join());
    assert.ok(colours.size > 20, `a picture, not a blank (${colours.size} colours)`);

    const idle = d.cells.filter((c) => c.state === "idle");
    assert.ok(idle.length >= 2, `idle cells to look at: ${JSON.stringify(d.cells.map((c) => c.state))}`);
    // A third of a cell down and left of the centre: off any group's arrow.
    const offset = cellPitch(idle) / 3;
    for (const cell of idle) {
      const x = Math.round(cell.screen[0] - offset), y = Math.round(shot.height - 1 - (cell.screen[1] - offset));
      const got = shot.at(x, y), want = colourOf(cell.colorId);
      // The body is its colour, shaded by a tenth at its rim.
      for (let k = 0; k < 3; ++k)
        assert.ok(Math.abs(got[k] - want[k] * 0.9) < 0.08 * 255,
          `${cell.name} at (${x}, ${y}): got ${got}, want about ${want.map((v) => Math.round(v * 0.9))}`);
    }
  });

  await t.test("starts again with the server stopped", async () => {
    await page.evaluate(() => navigator.serviceWorker.ready);
    // A promise from a waitForFunction predicate counts as truthy at once, so
    // the cache is polled through evaluate, which awaits it.
    const cached = async () => page.evaluate(async () => {
      const names = await caches.keys();
      const cache = names.length && await caches.open(names[0]);
      return cache ? (await cache.keys()).length : 0;
    });
    for (let waited = 0; (await cached()) < 8; waited += 100) {
      assert.ok(waited < 15000, "the service worker cached the game");
      await page.waitForTimeout(100);
    }
    await server.stop();
    await page.reload();
    await waitForGame(page);
    const d = await dump(page);
    assert.equal(d.levelIndex, 1);
    assert.ok(d.cells.length > 0);
  });
});
