// The page around the game: a new build reaches a returning player whole,
// even behind caching headers; the download shows its progress on a slow
// line; a file that cannot be had is named on the page; damaged progress is
// told to the player and kept, whole, where nothing writes over it; and the
// font's glyphs answer every text. GRAINFALL_SHOTS=DIR keeps screenshots.
import { test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync, spawnSync } from "node:child_process";
import { createHash } from "node:crypto";
import { appendFileSync, cpSync, existsSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import os from "node:os";
import path from "node:path";
import { dump, openPhone, root, startServer, waitForGame, webDir } from "./harness.mjs";

const sha256 = (bytes) => createHash("sha256").update(bytes).digest("hex");

async function shoot(page, name) {
  if (!process.env.GRAINFALL_SHOTS) return;
  writeFileSync(path.join(process.env.GRAINFALL_SHOTS, name), await page.screenshot());
}

// Another build of the same game: every file differs from this build's
// (a comment in the script, a custom section in the WebAssembly, bytes past
// the pack's last file), marked by the build's own last step.
function anotherBuild(dir) {
  for (const name of readdirSync(webDir))
    if (!["index.html", "sw.js"].includes(name)) cpSync(path.join(webDir, name), path.join(dir, name));
  for (const name of ["index.html", "sw.js"])
    cpSync(path.join(root, "app/web/page", name), path.join(dir, name));
  appendFileSync(path.join(dir, "game.js"), "\n// another build\n");
  const section = Buffer.concat([Buffer.from([0, 9, 7]), Buffer.from("another"), Buffer.from("!")]);
  appendFileSync(path.join(dir, "game.wasm"), section);
  appendFileSync(path.join(dir, "game.data"), Buffer.from("another build"));
  return execFileSync("/usr/bin/python3", [path.join(root, "scripts/web-stamp.py"), dir], { encoding: "utf8" }).trim();
}

// The service worker's caches, each file with the hash of what it holds.
const cachedFiles = (page) => page.evaluate(async () => {
  const hex = (buffer) => [...new Uint8Array(buffer)].map((b) => b.toString(16).padStart(2, "0")).join("");
  const result = {};
  for (const name of await caches.keys()) {
    const cache = await caches.open(name);
    result[name] = {};
    for (const request of await cache.keys()) {
      const body = await (await cache.match(request)).arrayBuffer();
      result[name][new URL(request.url).pathname] = hex(await crypto.subtle.digest("SHA-256", body));
    }
  }
  return result;
});

test("a new build reaches a returning player whole, past the browser's cache", async (t) => {
  const a = mkdtempSync(path.join(os.tmpdir(), "grainfall-a-"));
  const b = mkdtempSync(path.join(os.tmpdir(), "grainfall-b-"));
  cpSync(webDir, a, { recursive: true });
  const buildA = readFileSync(path.join(a, "index.html"), "utf8").match(/const BUILD = "(\w+)"/)[1];
  const buildB = anotherBuild(b);
  assert.notEqual(buildA, buildB);
  // Headers that let the browser keep every file for a day without asking.
  const server = await startServer(a, { headers: { "Cache-Control": "public, max-age=86400" } });
  const phone = await openPhone();
  const { page } = phone;
  t.after(async () => {
    await phone.browser.close();
    await server.stop();
    rmSync(a, { recursive: true, force: true });
    rmSync(b, { recursive: true, force: true });
  });
  // Waits until the service worker keeps that build, and it alone.
  const cacheIs = async (name) => {
    for (const end = Date.now() + 30000; Date.now() < end; await page.waitForTimeout(200))
      if (JSON.stringify(await page.evaluate(() => caches.keys())) === JSON.stringify([`grainfall-${name}`])) return;
    throw new Error(`the cache never became build ${name}'s alone`);
  };

  await page.goto(server.url);
  await waitForGame(page);
  assert.equal(await page.evaluate(() => grainfall.build), buildA);
  await page.evaluate(() => navigator.serviceWorker.ready);
  await cacheIs(buildA);

  server.setDir(b);
  // This visit still runs the kept build; the new one is fetched meanwhile.
  await page.reload();
  await waitForGame(page);
  await cacheIs(buildB);

  await page.reload();
  await waitForGame(page);
  assert.equal(await page.evaluate(() => grainfall.build), buildB, "the page is the new build's");
  const asked = await page.evaluate(() => performance.getEntriesByType("resource").map((e) => e.name)
    .filter((n) => /\/game\.(js|wasm|data)/.test(n)).map((n) => new URL(n).search));
  assert.deepEqual([...new Set(asked)], [`?v=${buildB}`], "its files are asked for under its mark");
  const cached = (await cachedFiles(page))[`grainfall-${buildB}`];
  const kept = readdirSync(b).filter((name) => name !== "sw.js");
  assert.equal(Object.keys(cached).length, kept.length + 1, "every file but the worker, and the page as ./");
  for (const [where, hash] of Object.entries(cached)) {
    const name = where === "/" ? "index.html" : where.slice(1);
    assert.equal(hash, sha256(readFileSync(path.join(b, name))), `${name} is the new build's`);
  }
  const d = await page.evaluate(() => grainfall.dump());
  assert.ok(d.cells.length > 0, "and the game plays");
});

test("shows how far the download is on a slow line", async (t) => {
  const server = await startServer(webDir, { gzip: true });
  const phone = await openPhone();
  const { page, cdp } = phone;
  t.after(async () => {
    await phone.browser.close();
    await server.stop();
  });
  await cdp.send("Network.enable");
  // 1.6 Mbit/s down, a phone's latency.
  await cdp.send("Network.emulateNetworkConditions",
    { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 0.4e6 / 8 });
  const start = Date.now();
  await page.goto(server.url, { waitUntil: "commit" });
  const seen = [];
  let shot = false;
  for (;;) {
    const now = await page.evaluate(() => window.grainfall && {
      over: grainfall.started || !!grainfall.error,
      text: document.getElementById("status").textContent,
      bar: document.querySelector("#progress > div").style.width,
      shown: !document.getElementById("message").hidden,
    });
    if (now && now.over) break;
    if (now) seen.push(now);
    if (!shot && now && /\b[3-7]\d %/.test(now.text)) {
      await shoot(page, "loading.png");
      shot = true;
    }
    await page.waitForTimeout(150);
  }
  assert.equal(await page.evaluate(() => grainfall.error), null);
  console.log(`first frame after ${Date.now() - start} ms at 1.6 Mbit/s`);
  const shares = seen.map((s) => s.text.match(/(\d+) %/)).filter(Boolean).map((m) => Number(m[1]));
  assert.ok(new Set(shares).size >= 4, `the share moves: ${JSON.stringify(seen.map((s) => s.text))}`);
  assert.deepEqual(shares, [...shares].sort((x, y) => x - y), "and only forward");
  assert.ok(seen.every((s) => s.shown), "the progress is on the page throughout");
  assert.ok(seen.some((s) => parseFloat(s.bar) > 0 && parseFloat(s.bar) < 100), "the bar fills too");
});

test("names the file that cannot be had, for each of the game's files", async (t) => {
  for (const file of ["game.js", "game.wasm", "game.data"]) {
    await t.test(file, async () => {
      const server = await startServer(webDir, { refuse: (name) => (name === file ? 404 : 0) });
      const phone = await openPhone();
      try {
        await phone.page.goto(server.url);
        await phone.page.waitForFunction(() => grainfall.error, null, { timeout: 20000 });
        const shown = await phone.page.evaluate(() => ({
          text: document.getElementById("message").innerText, visible: !document.getElementById("message").hidden,
        }));
        assert.ok(shown.visible);
        assert.match(shown.text, new RegExp(`^The game cannot start here: cannot download ${file.replace(".", "\\.")} \\(404`));
        if (file === "game.wasm") await shoot(phone.page, "missing.png");
      } finally {
        await phone.browser.close();
        await server.stop();
      }
    });
  }
});

test("tells the player of damaged progress and keeps it whole", async (t) => {
  // A NUL in the middle, and text after it that must not be lost.
  const damaged = "grainfall-store 1\nLEVEL_INDEX 4\n\u0000after the NUL: caf\u00e9 \u2603\n";
  const cases = [
    { name: "kept aside under a key of its own", blockAside: false },
    { name: "left in place where it cannot be copied", blockAside: true },
  ];
  for (const { name, blockAside } of cases) {
    await t.test(name, async () => {
      const server = await startServer();
      const phone = await openPhone();
      const { page } = phone;
      try {
        if (blockAside) {
          await phone.context.addInitScript(() => {
            const setItem = Storage.prototype.setItem;
            Storage.prototype.setItem = function (key, value) {
              if (key.includes(".damaged")) throw new DOMException("full", "QuotaExceededError");
              return setItem.call(this, key, value);
            };
          });
        }
        await page.goto(server.url);
        await waitForGame(page);
        await page.evaluate((text) => localStorage.setItem("grainfall.store", text), damaged);
        await page.reload();
        await waitForGame(page);
        assert.equal((await page.evaluate(() => grainfall.dump())).levelIndex, 0, "the game starts afresh");
        if (!blockAside) await shoot(page, "damaged.png");
        assert.equal(await page.evaluate(() => grainfall.command("load 2")), "");
        const notice = await page.evaluate(() => ({
          visible: !document.getElementById("notice").hidden, text: document.getElementById("notice-text").textContent,
        }));
        assert.ok(notice.visible, "the player is told");
        const stored = await page.evaluate(() => ({
          main: localStorage.getItem("grainfall.store"), aside: localStorage.getItem("grainfall.store.damaged"),
        }));
        if (blockAside) {
          assert.match(notice.text, /will not be saved/);
          assert.equal(stored.main, damaged, "nothing is written over the player's text");
        } else {
          assert.match(notice.text, /grainfall\.store\.damaged/);
          assert.equal(stored.aside, damaged, "the copy is whole, past the NUL");
          assert.match(stored.main, /LEVEL_INDEX 2/, "and the game saves afresh");
          await page.click("#notice button");
          assert.ok(await page.evaluate(() => document.getElementById("notice").hidden), "OK puts the notice away");
        }
      } finally {
        await phone.browser.close();
        await server.stop();
      }
    });
  }
});

test("the build stops where a text needs a glyph the font lacks", () => {
  const dir = mkdtempSync(path.join(os.tmpdir(), "grainfall-texts-"));
  try {
    mkdirSync(path.join(dir, "assets/levels"), { recursive: true });
    writeFileSync(path.join(dir, "assets/levels/levels.json"), JSON.stringify({ levels: [{ name: "Snow \u96ea" }] }));
    const run = spawnSync("/usr/bin/python3", [path.join(root, "scripts/web-font.py"),
      "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", path.join(dir, "font.ttf")], { cwd: dir, encoding: "utf8" });
    assert.equal(run.status, 1);
    assert.match(run.stderr, /assets\/levels\/levels\.json: "Snow \u96ea" needs U\+96EA/);
    assert.ok(!existsSync(path.join(dir, "font.ttf")), "and writes no font");
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
});
