// The page as a screen reader reads it: the canvas's name, the page's
// language, the live region's news (the level, then the win of level 1
// played by touches) and the game's buttons as real buttons that a keyboard
// reaches and presses; and Chromium's own accessibility tree of it all.
import { test } from "node:test";
import assert from "node:assert/strict";
import { dump, levelOneSolution, openGame, playByTouches, waitForGame } from "./harness.mjs";

const liveText = (page) => page.evaluate(() => document.getElementById("announce").textContent);
async function waitForLive(page, text) {
  await page.waitForFunction((t) => document.getElementById("announce").textContent === t, text, { timeout: 15000 })
    .catch(async () => assert.fail(`the live region says "${await liveText(page)}", not "${text}"`));
}

// The tree's nodes that a screen reader shows: role, name and live setting.
function readable(tree) {
  const prop = (n, name) => (n.properties || []).find((p) => p.name === name)?.value?.value;
  return tree.nodes.filter((n) => !n.ignored).map((n) => ({
    role: n.role?.value, name: n.name?.value || "", live: prop(n, "live"), focusable: prop(n, "focusable") === true,
  }));
}

test("the page for assistive technology", async (t) => {
  const phone = await openGame(t);
  const { server, page, cdp } = phone;
  await page.goto(server.url);
  await waitForGame(page).catch((e) => { throw new Error(`${e.message}\n${phone.logs.join("\n")}`); });

  await t.test("names the canvas and speaks the page's language", async () => {
    const canvas = page.getByRole("application", { name: /^Grainfall: the board of tiles/ });
    assert.equal(await canvas.count(), 1);
    assert.equal(await canvas.evaluate((c) => c.id), "canvas");
    assert.equal(await page.evaluate(() => document.documentElement.lang), "en");
  });

  await t.test("tells the level loaded in its live region", async () => {
    await waitForLive(page, "Level 1");
    const status = page.getByRole("status");
    assert.equal(await status.getAttribute("aria-live"), "polite");
    assert.equal(await status.textContent(), "Level 1");
  });

  await t.test("the game's buttons are buttons a keyboard presses", async () => {
    const pause = page.getByRole("button", { name: "Pause", exact: true });
    await pause.waitFor({ state: "attached", timeout: 10000 });
    await pause.focus();
    assert.ok(await pause.isVisible(), "a focused button shows itself");
    await page.keyboard.press("Enter");
    await page.waitForFunction(() => grainfall.dump().shown.pause, null, { timeout: 5000 });
    await page.getByRole("button", { name: "Resume" }).waitFor({ state: "attached", timeout: 5000 });
    const names = await page.getByRole("button").allTextContents();
    for (const name of ["Resume", "Restart", "Levels", "Sound", "Vibration"])
      assert.ok(names.includes(name), `${name} among ${names.join(", ")}`);
    assert.ok(!names.includes("Pause"), "the pause button is under the window");
    await page.getByRole("button", { name: "Resume" }).focus();
    await page.keyboard.press(" ");
    await page.waitForFunction(() => !grainfall.dump().shown.pause, null, { timeout: 5000 });
    await page.getByRole("button", { name: "Pause", exact: true }).waitFor({ state: "attached", timeout: 5000 });
    assert.equal(await page.getByRole("button", { name: "Resume" }).count(), 0);
  });

  await t.test("tells the win of level 1, played by touches", async () => {
    await playByTouches(cdp, page, levelOneSolution());
    await page.waitForFunction(() => grainfall.dump().shown.win, null, { timeout: 15000 });
    await waitForLive(page, "Well done! Every form filled!");
    assert.equal(await page.getByRole("button", { name: "Next" }).count(), 1);
  });

  await t.test("Chromium's accessibility tree reads the same", async () => {
    const nodes = readable(await cdp.send("Accessibility.getFullAXTree"));
    console.log("accessibility tree:\n" + nodes.map((n) =>
      `  ${n.role} "${n.name}"${n.live ? ` live=${n.live}` : ""}${n.focusable ? " focusable" : ""}`).join("\n"));
    assert.ok(nodes.some((n) => n.role === "application" && n.name.startsWith("Grainfall: ")));
    assert.ok(nodes.some((n) => n.role === "status" && n.live === "polite"));
    assert.ok(nodes.some((n) => n.role === "StaticText" && n.name === "Well done! Every form filled!"));
    assert.ok(nodes.some((n) => n.role === "button" && n.name === "Next" && n.focusable));
  });
});

test("the page speaks the browser's language to a screen reader", async (t) => {
  const phone = await openGame(t, { locale: "ru-RU" });
  const { server, page } = phone;
  await page.goto(server.url);
  assert.equal(await page.evaluate(() => document.documentElement.lang), "ru", "from the start, while it loads");
  await waitForGame(page).catch((e) => { throw new Error(`${e.message}\n${phone.logs.join("\n")}`); });
  assert.equal(await page.evaluate(() => document.documentElement.lang), "ru");
  assert.equal(await page.getByRole("application", { name: "Grainfall: поле с плитками и лоток с формами" }).count(), 1);
  await waitForLive(page, "Уровень 1");
  await page.getByRole("button", { name: "Пауза", exact: true }).waitFor({ state: "attached", timeout: 10000 });
});
