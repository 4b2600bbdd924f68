// The player's language in a phone's browser: the browser's language speaks
// from the first frame, the pause window's choice is kept over a reload
// (over the browser's), and the page's own words before the game follow it.
import { test } from "node:test";
import assert from "node:assert/strict";
import { dump, openPhone, startServer, waitForGame, webDir } from "./harness.mjs";

async function open(t, locale, serverOptions) {
  const server = await startServer(webDir, serverOptions);
  const phone = await openPhone({ locale });
  t.after(async () => {
    await phone.browser.close();
    await server.stop().catch(() => {});
  });
  await phone.page.goto(server.url);
  return { server, phone };
}

const run = (page, line) => page.evaluate((l) => grainfall.command(l), line);

test("the browser's language speaks until the player picks another, which is kept", async (t) => {
  const { phone } = await open(t, "de-DE");
  const { page } = phone;
  await waitForGame(page).catch((e) => {
    throw new Error(`${e.message}\npage said:\n${phone.logs.join("\n")}`);
  });
  let d = await dump(page);
  assert.equal(d.lang, "de");
  assert.equal(d.levelText, "Level 1");
  await page.waitForFunction(() => grainfall.dump().isGame, null, { timeout: 15000 });
  assert.equal(await run(page, "press pause"), "");
  await page.waitForTimeout(300);
  assert.equal(await run(page, "press language"), "");
  await page.waitForTimeout(300);
  d = await dump(page);
  assert.equal(d.lang, "fr");
  assert.equal(d.levelText, "Niveau 1");
  assert.equal(d.store.language, 2);

  await page.reload();
  await waitForGame(page);
  assert.equal((await dump(page)).lang, "fr", "the player's choice over the browser's");
});

test("the page's words before the game are in the browser's language", async (t) => {
  const { phone } = await open(t, "tr-TR", { refuse: (name) => (name === "game.wasm" ? 404 : 0) });
  await phone.page.waitForFunction(() => grainfall.error, null, { timeout: 20000 });
  const text = await phone.page.evaluate(() => document.getElementById("message").innerText);
  assert.match(text, /^Oyun burada başlayamıyor: cannot download game\.wasm \(404/);
});
