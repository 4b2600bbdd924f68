// The web build's figures, printed: what a phone downloads (compressed),
// navigation to the first frame in headless Chromium (fresh visits, no
// cache), and the script time of frames while groups really slide: on the
// largest shipped level, after its lesson is done, and on the benchmarks'
// 64 x 64 board with about a thousand cells on the move; each as it runs
// here and with the CPU slowed four times, as a mid-range phone runs it.
// Run after scripts/web.sh and scripts/web.sh --bench:  node bench/web/figures.mjs
import { existsSync, readFileSync, readdirSync } from "node:fs";
import { execFileSync } from "node:child_process";
import path from "node:path";
import { brotliCompressSync, gzipSync } from "node:zlib";
import { dump, openPhone, root, startServer, tapAt, toCss, waitForGame, webDir } from "../../tests/web/harness.mjs";

const benchDir = path.join(root, "build/web-bench");
const kb = (bytes) => (bytes / 1024).toFixed(0) + " KiB";
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const shippedLevels = () => JSON.parse(readFileSync(path.join(root, "assets/levels/levels.json"), "utf8")).levels;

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
  let best = { index: 0, cells: -1 };
  shippedLevels().forEach((level, index) => {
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

// The solver's winning script of a level, as lines of words: what comes
// before its first tap (the load, the intro, a lesson's touches), and then
// its taps and waits up to the first drag of the map.
function solution(index) {
  const bin = process.env.GRAINFALL_BIN || path.join(root, "build/release");
  const script = execFileSync(path.join(bin, "grainfall-author"),
    ["solve", path.join(root, "assets/levels/levels.json"), "--level", String(index)], { encoding: "utf8" });
  const lines = script.split("\n").map((l) => l.trim()).filter((l) => l && !l.startsWith("#"));
  const first = lines.findIndex((l) => l.startsWith("tap-cell"));
  const rest = lines.slice(first);
  const drag = rest.findIndex((l) => !l.startsWith("tap-cell") && !l.startsWith("wait"));
  return { before: lines.slice(0, first), taps: (drag < 0 ? rest : rest.slice(0, drag)).map((l) => l.split(/\s+/)) };
}

async function command(page, line) {
  const error = await page.evaluate((l) => grainfall.command(l), line);
  if (error) throw new Error(`${line}: ${error}`);
}

const moving = (d) => d.cells.filter((c) => c.state === "moving").length;

async function timedPhone(server, rate) {
  const phone = await openPhone();
  await phone.page.goto(server.url);
  await waitForGame(phone.page);
  await phone.cdp.send("Emulation.setCPUThrottlingRate", { rate });
  return phone;
}

function report(what, rate, t, extra) {
  const share = (ms) => (ms / Math.max(t.frames, 1)).toFixed(2);
  console.log(`${what}, CPU ${rate}x slower: frame script time mean ${t.mean.toFixed(2)} ms,` +
    ` slowest ${t.slowest.toFixed(2)} ms over ${t.frames} frames; ${t.quads} quads in ${t.drawCalls} draw call; ${extra}`);
  console.log(`  a mean frame: game ${share(t.split.game)} ms (telling the page ${share(t.split.page)}),` +
    ` render list ${share(t.split.list)}, drawing ${share(t.split.draw)}`);
}

// The level's lesson is played as the solver plays it, through the driver;
// then its first taps by touch on the page's own frames, each followed by
// the solver's wait, with the cells seen moving counted after each tap.
async function largestLevelFrames(server, rate) {
  const level = largestLevel();
  const { before, taps } = solution(level.index);
  const phone = await timedPhone(server, rate);
  const { page, cdp } = phone;
  for (const line of before) await command(page, line);
  const lesson = (await dump(page)).tutorial;
  await page.evaluate(() => grainfall.frameTimes(true));
  let slid = 0, tapped = 0;
  for (const [word, x, y] of taps) {
    if (word === "wait") {
      await page.waitForTimeout(Number(x) * 1000);
      continue;
    }
    const d = await dump(page);
    const cell = d.cells.find((c) => c.index && c.index[0] === Number(x) && c.index[1] === Number(y) && c.state === "idle");
    if (!cell) continue;
    await tapAt(cdp, page, toCss(cell.screen, d.viewport));
    ++tapped;
    await page.waitForTimeout(150);
    if (moving(await dump(page)) > 0) ++slid;
  }
  const t = await page.evaluate(() => grainfall.frameTimes(false));
  report(`level ${level.index + 1} (${level.cells} cells)`, rate, t,
    `${slid} of ${tapped} taps slid a group (lesson after its touches: ${lesson.active ? lesson.step : "done"})`);
  await phone.browser.close();
  if (slid === 0) throw new Error("no tap slid a group: the figures would time an idle board");
}

// The 64 x 64 board zoomed out, one tap on each of the columns in view
// (each column a group of 64 that slides up), timed while they slide.
async function bigBoardFrames(server, rate) {
  const phone = await timedPhone(server, rate);
  const { page, cdp } = phone;
  await command(page, `load ${shippedLevels().length}`);
  await command(page, "wait 3");
  await command(page, "slider 0");
  await command(page, "wait 0.5");
  const d = await dump(page);
  const [width, height] = d.layout.screen;
  const columns = new Map();
  for (const c of d.cells) {
    const [x, y] = c.screen;
    if (x < 0.05 * width || x > 0.95 * width || y < 0.2 * height || y > 0.9 * height) continue;
    if (!columns.has(c.groupId) || c.index[1] < columns.get(c.groupId).index[1]) columns.set(c.groupId, c);
  }
  const picked = [...columns.values()].sort((a, b) => a.index[0] - b.index[0]).slice(0, 16);
  for (const c of picked) await tapAt(cdp, page, toCss(c.screen, d.viewport));
  await page.waitForTimeout(300);
  const before = moving(await dump(page));
  await page.evaluate(() => grainfall.frameTimes(true));
  await page.waitForTimeout(1000);
  const t = await page.evaluate(() => grainfall.frameTimes(false));
  const after = moving(await dump(page));
  report("64 x 64 board", rate, t, `${before} cells moving at the start, ${after} at the end`);
  await phone.browser.close();
  if (before < 500) throw new Error("fewer than 500 cells slid: the figures would time a quiet board");
}

const server = await startServer();
const bench = existsSync(benchDir) ? await startServer(benchDir) : null;
try {
  downloadSize();
  await firstFrames(server, Number(process.env.VISITS || 5));
  for (const rate of [1, 4]) await largestLevelFrames(server, rate);
  if (bench) for (const rate of [1, 4]) await bigBoardFrames(bench, rate);
  else console.log("no build/web-bench: scripts/web.sh --bench builds the 64 x 64 board's page");
} finally {
  await server.stop();
  if (bench) await bench.stop();
}
