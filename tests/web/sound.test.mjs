// The page's sound as a phone plays it: no sound until the first touch, from
// an audio worklet (no deprecated script processor) whose file the service
// worker keeps, and after that touch, touch only, the music really comes
// out: an analyser on the worklet's output reads it back.
import { test } from "node:test";
import assert from "node:assert/strict";
import { dump, openGame, soundState, tapAt, toCss, waitForGame } from "./harness.mjs";

// The loudest sample and the level of what the worklet put out over `ms`.
function measureOutput(page, ms) {
  return page.evaluate(async (ms) => {
    const meter = Module.gfAudio.meter, block = new Float32Array(meter.fftSize);
    let peak = 0, sum = 0, count = 0;
    for (const end = performance.now() + ms; performance.now() < end;) {
      await new Promise((r) => setTimeout(r, 20));
      meter.getFloatTimeDomainData(block);
      for (const s of block) { peak = Math.max(peak, Math.abs(s)); sum += s * s; ++count; }
    }
    return { peak, rms: Math.sqrt(sum / count) };
  }, ms);
}

test("the page's sound", async (t) => {
  const phone = await openGame(t);
  const { server, page, cdp } = phone;

  await t.test("waits for the first touch, in an audio worklet", async () => {
    await page.goto(server.url);
    await waitForGame(page);
    // The device comes a frame after the first one; its processor loads on its own.
    await page.waitForFunction(() => window.Module && Module.gfAudio && Module.gfAudio.node, null,
      { timeout: 15000 });
    assert.ok(await page.evaluate(() => Module.gfAudio.node instanceof AudioWorkletNode));
    await page.waitForTimeout(500);
    assert.equal(await soundState(page), "suspended", "no sound before a touch");
    await page.evaluate(() => {
      const a = Module.gfAudio;
      a.meter = a.ctx.createAnalyser();
      a.meter.fftSize = 2048;
      a.node.connect(a.meter);
    });
  });

  await t.test("plays the music after the first touch", async () => {
    // A touch on the board's empty space above its tiles: nothing is pressed,
    // so whatever sounds is the music.
    const d = await dump(page);
    const [boardX, boardY, , boardHeight] = d.layout.board;
    const topCell = Math.max(...d.cells.map((c) => c.screen[1]));
    const blank = [boardX, (topCell + boardY + boardHeight / 2) / 2];
    await tapAt(cdp, page, toCss(blank, d.viewport));
    await page.waitForFunction(() => Module.gfAudio.ctx.state === "running", null, { timeout: 5000 });
    const { peak, rms } = await measureOutput(page, 1500);
    console.log(`output after the first touch: peak ${peak.toFixed(3)}, rms ${rms.toFixed(3)}`);
    assert.ok(peak > 0.05 && rms > 0.01, `the music is heard (peak ${peak}, rms ${rms})`);
    const sounds = (await dump(page)).events.filter((e) => e.kind === "sound");
    assert.deepEqual(sounds, [], "no effect played: the touch pressed nothing");
  });

  await t.test("keeps the worklet's processor for offline play", async () => {
    await page.evaluate(() => navigator.serviceWorker.ready);
    const kept = () => page.evaluate(async () => {
      for (const name of await caches.keys())
        if (await (await caches.open(name)).match("WebAudioProcessor.js")) return true;
      return false;
    });
    for (const end = Date.now() + 15000; !(await kept()) && Date.now() < end;)
      await page.waitForTimeout(100);
    assert.ok(await kept(), "the service worker's cache holds WebAudioProcessor.js");
  });

  await t.test("says nothing of deprecated audio nodes", () => {
    const warned = phone.logs.filter((l) => /ScriptProcessor|deprecat/i.test(l));
    assert.deepEqual(warned, []);
  });
});
