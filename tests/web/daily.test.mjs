// The daily level in a phone's browser: opened from the pause window, it is
// the level the native build makes for the same date, and the time it takes
// to make with the CPU slowed four times (a mid-range phone) is reported.
import { test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { existsSync, mkdtempSync, rmSync } from "node:fs";
import os from "node:os";
import path from "node:path";
import { dump, openGame, pressButton, root, waitForGame } from "./harness.mjs";

const native = path.join(root, "build/release/grainfall");

// What makes the level, apart from where the screen puts it.
const level = (d) => ({
  daily: { date: d.daily.date, hash: d.daily.hash },
  cells: d.cells.map((c) => [c.index, c.colorId, c.direction, c.groupId]),
  forms: d.forms.map((f) => f.slots.map((s) => s.colorId)),
  queue: d.queue,
  buffer: d.buffer.length,
});

// The native game on a store of its own, so that no player's progress is touched.
function nativeDump(date) {
  const dir = mkdtempSync(path.join(os.tmpdir(), "grainfall-daily-"));
  let out;
  try {
    out = execFileSync(native, ["--headless", "--store", path.join(dir, "store.txt")],
      { input: `frames 1\ndaily ${date}\nwait 3\ndump\n`, encoding: "utf8" });
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
  return JSON.parse(out.trim().split("\n").pop());
}

test("the daily level in a phone's browser", async (t) => {
  assert.ok(existsSync(native), `the native build is needed to compare with: ${native}`);
  const { server, page, cdp, failWithLogs } = await openGame(t);
  const press = (name) => pressButton(cdp, page, name);
  await page.goto(server.url);
  await waitForGame(page).catch(failWithLogs);
  await page.waitForFunction(() => grainfall.dump().isGame, null, { timeout: 15000 });

  await t.test("opened from the pause window, it is the native build's level of that date", async () => {
    await press("pause");
    await page.waitForFunction(() => grainfall.dump().shown.pause, null, { timeout: 5000 });
    await press("daily");
    await page.waitForFunction(() => grainfall.dump().daily && grainfall.dump().isGame, null, { timeout: 15000 });
    const web = await dump(page);
    assert.equal(web.daily.date, new Date().toISOString().slice(0, 10), "today's date in UTC");
    assert.equal(web.levelText, `Daily ${web.daily.date}`);
    assert.deepEqual(level(web), level(nativeDump(web.daily.date)));
  });

  await t.test("another date's level, made with the CPU slowed four times", async () => {
    await cdp.send("Emulation.setCPUThrottlingRate", { rate: 4 });
    t.after(() => cdp.send("Emulation.setCPUThrottlingRate", { rate: 1 }).catch(() => {}));
    const times = [];
    for (const date of ["2027-03-18", "2027-07-04", "2028-02-29"]) {
      const ms = await page.evaluate((line) => {
        const started = performance.now();
        const error = grainfall.command(line);
        if (error) throw new Error(error);
        return performance.now() - started;
      }, `daily ${date}`);
      times.push(ms);
      const web = await dump(page);
      assert.deepEqual(level(web), level(nativeDump(date)), date);
    }
    t.diagnostic(`the daily made and loaded at 4x CPU throttling: ${times.map((ms) => ms.toFixed(1)).join(", ")} ms`);
    console.log(`daily level at 4x CPU throttling: ${times.map((ms) => ms.toFixed(1)).join(" ms, ")} ms`);
  });
});
