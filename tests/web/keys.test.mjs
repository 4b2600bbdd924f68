// Keyboard play in the browser: the page's own key events walk the focus
// ring over level 1's groups and press Enter on each in turn until the level
// is won, then take the win window's "next" button with Tab and Enter. No
// pointer is used, and the ring shows only once a key is.
import { test } from "node:test";
import assert from "node:assert/strict";
import { dump, openGame, waitForGame } from "./harness.mjs";

test("a level won by keys alone in the browser", async (t) => {
  const phone = await openGame(t, { touch: false });
  const { server, page, failWithLogs } = phone;

  await page.goto(server.url);
  await waitForGame(page).catch(failWithLogs);
  await page.waitForFunction(() => grainfall.dump().isGame, null, { timeout: 15000 });
  await page.waitForTimeout(2500);  // the intro's zoom
  assert.equal((await dump(page)).focus, null, "no ring before a key");

  await page.keyboard.press("ArrowRight");
  await page.waitForFunction(() => grainfall.dump().focus !== null, null, { timeout: 5000 });

  const walk = ["ArrowRight", "ArrowDown", "ArrowLeft", "ArrowUp"];
  let won = false;
  for (let step = 0; step < 40 && !won; ++step) {
    await page.keyboard.press("Enter");
    await page.waitForTimeout(1500);
    won = (await dump(page)).shown.win;
    if (!won) await page.keyboard.press(walk[step % 4]);
  }
  assert.ok(won, "level 1 won by keys");

  await page.waitForTimeout(1500);
  let d = await dump(page);
  for (let i = 0; i < 8 && d.focusButton !== "next"; ++i) {
    await page.keyboard.press("Tab");
    await page.waitForFunction((was) => grainfall.dump().focusButton !== was, d.focusButton, { timeout: 5000 });
    d = await dump(page);
  }
  assert.equal(d.focusButton, "next", `Tab reaches the next button (buttons: ${Object.keys(d.buttons)})`);
  await page.keyboard.press("Enter");
  await page.waitForFunction(() => grainfall.dump().levelIndex === 1, null, { timeout: 5000 });
});
