// The level picker in a phone's browser: opened by touches, scrolled by the
// page's own wheel events (pixels, as a mouse or a trackpad sends them, at
// the point they are turned over), with the board behind left as it was.
import { test } from "node:test";
import assert from "node:assert/strict";
import { dump, openGame, tapAt, toCss, waitForGame } from "./harness.mjs";

test("the level picker in a phone's browser", async (t) => {
  const phone = await openGame(t);
  const { server, page, cdp, failWithLogs } = phone;
  const press = async (name) => {
    const d = await dump(page);
    assert.ok(d.buttons[name], `the ${name} button is on screen`);
    await tapAt(cdp, page, toCss(d.buttons[name], d.viewport));
  };

  await page.goto(server.url);
  await waitForGame(page).catch(failWithLogs);
  await page.waitForFunction(() => grainfall.dump().isGame, null, { timeout: 15000 });

  await t.test("opens from the pause window", async () => {
    await press("pause");
    await page.waitForFunction(() => grainfall.dump().shown.pause, null, { timeout: 5000 });
    await press("levels");
    await page.waitForFunction(() => grainfall.dump().picker !== null, null, { timeout: 5000 });
    const d = await dump(page);
    assert.equal(d.picker.inView[0], 1);
    assert.match(d.picker.place, /^1\u2013\d+ of 300$/);
  });

  await t.test("scrolls with the wheel where it is turned, and not the board", async () => {
    const before = await dump(page);
    const middle = toCss(before.picker.thumb.slice(0, 2), before.viewport);
    await page.mouse.move(before.viewport.cssWidth / 2, middle.y);
    await page.mouse.wheel(0, 200);  // towards the player: down the list
    await page.waitForFunction((s) => grainfall.dump().picker.scroll > s, before.picker.scroll, { timeout: 5000 });
    await page.waitForTimeout(300);
    const down = await dump(page);
    assert.ok(down.picker.inView[0] > before.picker.inView[0], "later levels come into view");
    assert.ok(down.picker.thumb[1] < before.picker.thumb[1], "the thumb goes down with them");
    assert.deepEqual(down.map, before.map, "the board behind stays as it was");

    await page.mouse.wheel(0, -200);
    await page.waitForFunction(() => grainfall.dump().picker.scroll === 0, null, { timeout: 5000 });

    // A trackpad's many small turns go as far as one big one.
    for (let i = 0; i < 10; ++i) await page.mouse.wheel(0, 20);
    await page.waitForFunction((s) => Math.abs(grainfall.dump().picker.scroll - s) < 0.5, down.picker.scroll,
      { timeout: 5000 });
  });
});
