// Less motion in a phone's browser: the page's prefers-reduced-motion turns
// the game's switch on from the start (the board stands at its intro's end
// at once), a system that does not ask leaves it off, and the player's own
// choice in the pause window is kept over a reload; the help page beside
// the switch opens to a touch and closes with Escape.
import { test } from "node:test";
import assert from "node:assert/strict";
import { dump, openGame, pressButton, waitForGame } from "./harness.mjs";

async function firstFrames(reducedMotion, t) {
  const phone = await openGame(t, { reducedMotion });
  const { server } = phone;
  await phone.page.goto(server.url);
  await waitForGame(phone.page).catch((e) => {
    throw new Error(`${e.message}\npage said:\n${phone.logs.join("\n")}`);
  });
  return { server, phone, first: await dump(phone.page) };
}

test("a system that asks for less motion gets it from the first frame", async (t) => {
  const { server, phone, first } = await firstFrames("reduce", t);
  const { page, cdp } = phone;
  assert.equal(first.reducedMotion, true);
  await page.waitForFunction(() => grainfall.dump().isGame, null, { timeout: 15000 });
  await page.waitForTimeout(2500);
  const settled = await dump(page);
  assert.equal(first.map.scale, settled.map.scale, "no intro sweep: the board stood at its end scale already");

  // The player turns it off; the choice outlives a reload.
  const press = (name) => pressButton(cdp, page, name);
  await press("pause");
  await page.waitForFunction(() => grainfall.dump().shown.pause, null, { timeout: 5000 });
  await press("motion");
  await page.waitForFunction(() => grainfall.dump().reducedMotion === false, null, { timeout: 5000 });
  // The help page beside it: opened by a touch, closed by Escape.
  await press("help");
  await page.waitForFunction(() => grainfall.dump().shown.help, null, { timeout: 5000 });
  await page.keyboard.press("Escape");
  await page.waitForFunction(() => !grainfall.dump().shown.help && grainfall.dump().shown.pause, null, { timeout: 5000 });
  await page.goto(server.url);
  await waitForGame(page);
  const again = await dump(page);
  assert.equal(again.reducedMotion, false, "the stored switch wins over the system's ask");
  assert.equal(again.store.reduced_motion, 0);
});

test("a system that does not ask keeps the intro sweep", async (t) => {
  const { phone, first } = await firstFrames("no-preference", t);
  assert.equal(first.reducedMotion, false);
  await phone.page.waitForFunction(() => grainfall.dump().isGame, null, { timeout: 15000 });
  await phone.page.waitForTimeout(2500);
  const settled = await dump(phone.page);
  assert.ok(settled.map.scale > first.map.scale, "the board zooms in from where it started");
});
