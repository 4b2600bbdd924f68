// The web build's figures, printed: what a phone downloads (compressed),
// navigation to the first frame in headless Chromium (fresh visits, no
// cache), and the script time of a frame of the largest shipped level while
// its groups slide. Run after scripts/web.sh:  node bench/web/figures.mjs
import { readFileSync, readdirSync } from "node:fs";
import path from "node:path";
import { brotliCompressSync, gzipSync } from "node:zlib";
import { dump, openPhone, root, startServer, tapAt, toCss, waitForGame, webDir } from "../../tests/web/harness.mjs";

const kb = (bytes) => (bytes / 1024).toFixed(0) + " KiB";
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

function downloadSize() {
  let raw = 0, gzip = 0, brotli = 0;
  for (const name of readdirSync(webDir)) {
    const body = readFileSync(path.join(webDir, name));
    raw += body.length;
    gzip += gzipSync(body, { level: 9 }).length;
    brotli += brotliCompressSync(body).length;
    console.log(`  ${name.padEnd(22)} ${kb(body.length).padStart(9)}  gzip ${kb(gzipSync(body, { level: 9 }).length)}`);
  }
  console.log(`download: ${kb(raw)} raw, ${kb(gzip)} gzip -9, ${kb(brotli)} brotli`);
}

function largestLevel() {
  const list = JSON.parse(readFileSync(path.join(root, "assets/levels/levels.json"), "utf8")).levels;
  let best = { index: 0, cells: -1 };
  list.forEach((level, index) => {
    const board = JSON.parse(readFileSync(path.join(root, "assets/levels", level.board), "utf8"));
    if (board.cells.length > best.cells) best = { index, cells: board.cells.length };
  });
  return best;
}

async function firstFrames(server, visits) {
  const times = [];
  for (let i = 0; i < visits; ++i) {
    const phone = await openPhone();
    await phone.page.goto(server.url);
    times.push(await waitForGame(phone.page));
    await phone.browser.close();
  }
  console.log(`navigation to first frame: median ${median(times).toFixed(0)} ms of ${visits} fresh visits` +
    ` (${times.map((t) => t.toFixed(0)).join(", ")})`);
}

async function frameTimes(server) {
  const level = largestLevel();
  const phone = await openPhone();
  const { page, cdp } = phone;
  await page.goto(server.url);
  await waitForGame(page);
  const error = await page.evaluate((n) => grainfall.command(`load ${n}`), level.index);
  if (error) throw new Error(error);
  await page.waitForTimeout(3000);  // past the level's intro
  await page.evaluate(() => grainfall.frameTimes(true));
  // Taps on a few cells, a second apart, so groups slide and sand flies.
  for (let i = 0; i < 4; ++i) {
    const d = await dump(page);
    const idle = d.cells.filter((c) => c.state === "idle");
    if (idle.length) await tapAt(cdp, page, toCss(idle[Math.floor(idle.length / 2)].screen, d.viewport));
    await page.waitForTimeout(1000);
  }
  const t = await page.evaluate(() => grainfall.frameTimes(false));
  console.log(`level ${level.index + 1} (${level.cells} cells): frame script time mean ${t.mean.toFixed(2)} ms,` +
    ` slowest ${t.slowest.toFixed(2)} ms over ${t.frames} frames; ${t.quads} quads in ${t.drawCalls} draw call`);
  await phone.browser.close();
}

const server = await startServer();
try {
  downloadSize();
  await firstFrames(server, Number(process.env.VISITS || 5));
  await frameTimes(server);
} finally {
  await server.stop();
}
