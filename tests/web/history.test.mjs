// The level in play in a phone's browser survives a reload of the page, a
// replay's link plays the level back to where it was copied, and watching
// one leaves the watcher's own game in the page's storage as it was.
import { test } from "node:test";
import assert from "node:assert/strict";
import { dump, levelOneSolution, openGame, playByTouches, pressButton, waitForGame } from "./harness.mjs";

// What the board and tray show, apart from time and the camera's sweep.
const board = (d) => ({
  levelIndex: d.levelIndex, cells: d.cells, forms: d.forms, queue: d.queue, buffer: d.buffer, tutorial: d.tutorial,
});
// Kept at rest: the store's record of the level in play (its replay's
// text, four bytes to a key) ends well after its last tap.
const keptAtRest = () => {
  const store = grainfall.dump().store;
  let text = "";
  for (let n = 0; `RESUME_${n}` in store; ++n)
    for (let i = 0; i < 4; ++i) text += String.fromCharCode(((store[`RESUME_${n}`] >>> 0) >> (8 * i)) & 255);
  text = text.slice(0, store.RESUME_LENGTH || 0);
  const taps = [...text.matchAll(/^t (\d+) /gm)].map((m) => Number(m[1]));
  const end = /^end (\d+)$/m.exec(text);
  return taps.length > 0 && end !== null && Number(end[1]) > taps[taps.length - 1] + 30;
};

test("resume and replay links in a phone's browser", async (t) => {
  const phone = await openGame(t);
  const { server, page, cdp, context, failWithLogs } = phone;
  const press = (name) => pressButton(cdp, page, name);

  await page.goto(server.url);
  await waitForGame(page).catch(failWithLogs);
  await page.waitForFunction(() => grainfall.dump().isGame, null, { timeout: 15000 });
  // The first tap of level 1 and its wait; then until all of it rests.
  const steps = levelOneSolution();
  const firstTap = steps.findIndex((s) => s[0] === "tap-cell");
  await playByTouches(cdp, page, steps.slice(0, firstTap + 2));
  await page.waitForFunction(keptAtRest, null, { timeout: 20000 });
  const before = await dump(page);
  assert.ok(before.cells.some((c) => c.state === "placed"), "a tile went into the tray");

  await t.test("a reload puts the player back on the level as it was", async () => {
    await page.reload();
    await waitForGame(page).catch(failWithLogs);
    await page.waitForFunction(() => grainfall.dump().frame > 2, null, { timeout: 15000 });
    const after = await dump(page);
    assert.deepEqual(board(after), board(before));
  });

  let link = "";
  let copiedAt = null;
  await t.test("a replay's link plays the level back to where it was copied", async () => {
    await press("pause");
    await page.waitForFunction(() => grainfall.dump().shown.pause, null, { timeout: 5000 });
    copiedAt = await dump(page);
    await press("copy");
    await page.waitForFunction(() => typeof grainfall.copied === "string", null, { timeout: 5000 });
    link = await page.evaluate(() => grainfall.copied);
    assert.match(link, /#replay=grainfall-replay%201/);
    const viewer = await context.browser().newContext({
      viewport: page.viewportSize(), deviceScaleFactor: 3, isMobile: true, hasTouch: true,
    });
    t.after(() => viewer.close());
    // The viewer has a game of their own, on another level than the link's.
    const theirs = "grainfall-store 2\nLEVEL_INDEX 2\nLEVEL_MAX 4\nSTARS_0 3\nSTARS_1 2\nend\n";
    await viewer.addInitScript((text) => {
      if (!window.localStorage.getItem("grainfall.store")) window.localStorage.setItem("grainfall.store", text);
    }, theirs);
    const other = await viewer.newPage();
    await other.goto(link.replace(/^https?:\/\/[^/]+\//, server.url));
    await waitForGame(other).catch(failWithLogs);
    const end = Number(/%0Aend%20(\d+)/.exec(link)[1]);
    // Played as it was played: it ends paused, where it was copied.
    await other.waitForFunction(() => grainfall.dump().isPause, null, { timeout: 90000 });
    await other.waitForTimeout(200);
    const replayed = await dump(other);
    assert.ok(end > 0);
    assert.deepEqual(board(replayed), board(copiedAt));
    assert.equal(await other.evaluate(() => window.localStorage.getItem("grainfall.store")), theirs,
      "watching kept nothing in the viewer's store");
  });

  await t.test("watching a link costs the watcher nothing of their own game", async () => {
    assert.ok(link, "a replay was copied");
    const saved = () => page.evaluate(() => window.localStorage.getItem("grainfall.store"));
    const mine = await saved();
    assert.match(mine, /RESUME_LENGTH/);
    // The player's own tab opens the link (a new document, not a jump to
    // the fragment) and watches it to its end.
    await page.goto("about:blank");
    await page.goto(link.replace(/^https?:\/\/[^/]+\//, server.url));
    await waitForGame(page).catch(failWithLogs);
    await page.waitForFunction(() => grainfall.dump().isPause, null, { timeout: 90000 });
    await page.waitForTimeout(500);
    assert.equal(await saved(), mine);
    // Without the link the page is the player's game again, as they left it.
    await page.goto("about:blank");
    await page.goto(server.url);
    await waitForGame(page).catch(failWithLogs);
    await page.waitForFunction(() => grainfall.dump().frame > 2, null, { timeout: 15000 });
    assert.deepEqual(board(await dump(page)), board(copiedAt));
  });
});
