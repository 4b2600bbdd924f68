import { readFileSync, writeFileSync } from "node:fs";
import path from "node:path";
import { dump, openPhone, root, startServer, tapAt, toCss, waitForGame } from "../../tests/web/harness.mjs";
const dir = path.resolve(process.argv[2]); const rate = Number(process.argv[3] || 1);
const levels = JSON.parse(readFileSync(path.join(root, "assets/levels/levels.json"), "utf8")).levels.length;
const server = await startServer(dir);
const phone = await openPhone();
const { page, cdp } = phone;
await page.goto(server.url); await waitForGame(page);
const command = (l) => page.evaluate((l) => grainfall.command(l), l);
async function round(profile) {
  await command(`load ${levels}`); await command("wait 3"); await command("slider 0"); await command("wait 0.5");
  const d = await dump(page); const [width, height] = d.layout.screen; const columns = new Map();
  for (const c of d.cells) { const [x, y] = c.screen;
    if (x < 0.05 * width || x > 0.95 * width || y < 0.2 * height || y > 0.9 * height) continue;
    if (!columns.has(c.groupId) || c.index[1] < columns.get(c.groupId).index[1]) columns.set(c.groupId, c); }
  const picked = [...columns.values()].sort((a, b) => a.index[0] - b.index[0]).slice(0, 16);
  await cdp.send("Emulation.setCPUThrottlingRate", { rate });
  if (profile) { await cdp.send("Profiler.enable"); await cdp.send("Profiler.setSamplingInterval", { interval: 100 }); await cdp.send("Profiler.start"); }
  await page.evaluate(() => { grainfall.frameTimes(true); window.gfT = {}; });
  for (const c of picked) await tapAt(cdp, page, toCss(c.screen, d.viewport));
  await page.waitForTimeout(1800);
  const t = await page.evaluate(() => grainfall.frameTimes(false));
  const g = await page.evaluate(() => window.gfT); console.log("per frame", Object.entries(g).map(([k, v]) => `${k} ${(v / t.frames).toFixed(2)}`).join(", "), "heap MB", await page.evaluate(() => Module.HEAPU8.length / 1048576));
  let prof = null; if (profile) prof = (await cdp.send("Profiler.stop")).profile;
  await cdp.send("Emulation.setCPUThrottlingRate", { rate: 1 });
  return { t, prof };
}
await round(false);
const { t, prof } = await round(true);
console.log("frames", t.frames, "mean", t.mean, "slowest", t.slowest, JSON.stringify(t.split));
console.log("each", JSON.stringify(t.each.map(f=>f.map(v=>+v.toFixed(2)))));
// self time per function
const self = new Map(); const byId = new Map(prof.nodes.map(n => [n.id, n]));
const dt = new Map(); prof.samples.forEach((s, i) => dt.set(s, (dt.get(s) || 0) + (prof.timeDeltas[i + 1] || 0)));
for (const n of prof.nodes) { const k = n.callFrame.functionName || `(${n.callFrame.url.split("/").pop()}:${n.callFrame.lineNumber})`; self.set(k, (self.get(k) || 0) + (dt.get(n.id) || 0)); }
const total = [...self.values()].reduce((a, b) => a + b, 0);
console.log("total sampled ms", (total / 1000).toFixed(1));
for (const [k, v] of [...self.entries()].sort((a, b) => b[1] - a[1]).slice(0, 45)) console.log((v / 1000).toFixed(1).padStart(8), k.slice(0, 120));
writeFileSync("/tmp/webprof/prof.cpuprofile", JSON.stringify(prof));
await phone.browser.close(); await server.stop();
