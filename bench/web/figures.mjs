// The web build's figures, printed: what a phone downloads (compressed),
// navigation to the first frame in headless Chromium (fresh visits, no
// cache), and the script time of frames while groups really slide: on the
// largest shipped level, after its lesson is done, and on the benchmarks'
// 64 x 64 board with about a thousand cells on the move; each as it runs
// here and with the CPU slowed four times, as a mid-range phone runs it.
// Each is timed in rounds, normal and slowed in turn in one browser, after
// a warm-up: the median round, and the spread of all the rounds' frames.
// Run after scripts/web.sh and scripts/web.sh --bench:  node bench/web/figures.mjs
// (REPEATS rounds, 3 by default; CORES for the browser, below).
import { existsSync, readFileSync, readdirSync } from "node:fs";
import { execFileSync } from "node:child_process";
import os from "node:os";
import path from "node:path";
import { brotliCompressSync, gzipSync } from "node:zlib";
import { dump, openPhone, root, startServer, tapAt, toCss, waitForGame, webDir } from "../../tests/web/harness.mjs";

// WEB_DIR and WEB_BENCH_DIR time other builds of the two pages (a build
// kept from before a change, say).
const pageDir = process.env.WEB_DIR ? path.resolve(process.env.WEB_DIR) : webDir;
const benchDir = path.resolve(process.env.WEB_BENCH_DIR || path.join(root, "build/web-bench"));
const kb = (bytes) => (bytes / 1024).toFixed(0) + " KiB";
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const shippedLevels = () => JSON.parse(readFileSync(path.join(root, "assets/levels/levels.json"), "utf8")).levels;

function downloadSize() {
  let raw = 0, gzip = 0, brotli = 0;
  for (const name of readdirSync(pageDir)) {
    const body = readFileSync(path.join(pageDir, name));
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
const throttle = (cdp, rate) => cdp.send("Emulation.setCPUThrottlingRate", { rate });

// Every round is timed at each of these CPU speeds in turn, in the same
// browser, so that the normal and the slowed figures share one run's load.
const rates = [1, 4];
const repeats = Math.max(1, Number(process.env.REPEATS || 3));

// The browser runs on a few cores of its own (CORES, "10-13" say; "none"
// leaves it free; by default the machine's last four): the page's process
// on the first half of them, the rest of the browser (its software GPU,
// which rasterises every frame on all the cores it can get, where a phone
// has a GPU of its own) on the other half. A shared machine's other work,
// and the browser's own, then slow the page's frames less, and less
// unevenly, than when the scheduler moves it about.
function coreList() {
  const cpus = os.availableParallelism();
  const spec = process.env.CORES || (cpus > 4 ? `${cpus - 4}-${cpus - 1}` : "none");
  if (spec === "none") return null;
  const cores = spec.split(",").flatMap((part) => {
    const [from, to = from] = part.split("-").map(Number);
    if (!Number.isInteger(from) || !Number.isInteger(to) || to < from) throw new Error(`CORES: "${spec}" is not a list of cores such as 10-13`);
    return Array.from({ length: to - from + 1 }, (_, i) => from + i);
  });
  if (cores.length < 2) throw new Error(`CORES: "${spec}" names fewer than two cores`);
  const half = Math.ceil(cores.length / 2);
  return { page: cores.slice(0, half).join(","), rest: cores.slice(half).join(",") };
}
const cores = coreList();

// Every process started under this one, each with whether it is a page's.
function browserProcesses() {
  const parentOf = new Map(), pageProcess = new Map();
  for (const name of readdirSync("/proc")) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = readFileSync(`/proc/${name}/stat`, "utf8");
      parentOf.set(Number(name), Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]));
      pageProcess.set(Number(name), readFileSync(`/proc/${name}/cmdline`, "utf8").includes("--type=renderer"));
    } catch {
      // gone meanwhile
    }
  }
  const under = (pid) => {
    for (let p = parentOf.get(pid); p; p = parentOf.get(p)) if (p === process.pid) return true;
    return false;
  };
  return [...parentOf.keys()].filter(under).map((pid) => ({ pid, page: pageProcess.get(pid) }));
}

function pinBrowser() {
  if (!cores) return;
  for (const { pid, page } of browserProcesses()) {
    try {
      execFileSync("taskset", ["-a", "-cp", page ? cores.page : cores.rest, String(pid)], { stdio: "ignore" });
    } catch {
      // a process that ended meanwhile
    }
  }
}

async function openTimedPhone(server) {
  const phone = await openPhone();
  await phone.page.goto(server.url);
  await waitForGame(phone.page);
  pinBrowser();
  return phone;
}

// One round's frames: each as [total, game, list, draw, batch] ms of script time.
const startTiming = (page) => page.evaluate(() => grainfall.frameTimes(true));
const stopTiming = (page) => page.evaluate(() => grainfall.frameTimes(false));

// The level's lesson is played as the solver plays it, through the driver,
// at full speed; then, at `rate`, its first taps by touch on the page's own
// frames, each followed by the solver's wait, with the cells seen moving
// counted after each tap.
async function levelRound(phone, plan, rate) {
  const { page, cdp } = phone;
  for (const line of plan.before) await command(page, line);
  const lesson = (await dump(page)).tutorial;
  await throttle(cdp, rate);
  await startTiming(page);
  let slid = 0, tapped = 0;
  for (const [word, x, y] of plan.taps) {
    if (word === "wait") {
      await page.waitForTimeout(Number(x) * 1000);
      continue;
    }
    const d = await dump(page);
    const cell = d.cells.find((c) => c.index && c.index[0] === Number(x) && c.index[1] === Number(y) && c.state === "idle");
    if (!cell) continue;
    await tapAt(cdp, page, toCss(cell.screen, d.viewport));
    ++tapped;
    // A short slide may be over by the time it is looked at: a tap slid its
    // group when its tile no longer stands where it was.
    await page.waitForTimeout(150);
    const after = await dump(page);
    if (!after.cells.some((c) => c.index && c.index[0] === Number(x) && c.index[1] === Number(y) && c.state === "idle")) ++slid;
  }
  const t = await stopTiming(page);
  await throttle(cdp, 1);
  if (slid === 0) throw new Error("no tap slid a group: the figures would time an idle board");
  return { ...t, note: `${slid} of ${tapped} taps slid a group (lesson after its touches: ${lesson.active ? lesson.step : "done"})` };
}

// The 64 x 64 board zoomed out, one tap on each of the columns in view
// (each column a group of 64 that slides up), timed at `rate` while they slide.
async function bigBoardRound(phone, rate) {
  const { page, cdp } = phone;
  await command(page, `load ${shippedLevels().length}`);
  // The last round filled the tray: its loss still stands over the board.
  if ((await dump(page)).shown.lose) await command(page, "press restart");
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
  await throttle(cdp, rate);
  for (const c of picked) await tapAt(cdp, page, toCss(c.screen, d.viewport));
  await page.waitForTimeout(300);
  const before = moving(await dump(page));
  await startTiming(page);
  await page.waitForTimeout(1500);
  const t = await stopTiming(page);
  const after = moving(await dump(page));
  await throttle(cdp, 1);
  if (before < 500) throw new Error("fewer than 500 cells slid: the figures would time a quiet board");
  return { ...t, note: `${before} cells moving at the start, ${after} at the end` };
}

const quantile = (sorted, q) => sorted.length ? sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))] : 0;
const ms = (v) => v.toFixed(2);

// A scenario's rounds at one speed: the median round's mean and slowest
// frame (with the spread over rounds), the frames of all rounds as a
// distribution, where a mean frame goes, and what the slowest frames were
// made of.
function report(what, rate, rounds) {
  const means = rounds.map((r) => r.mean), slowest = rounds.map((r) => r.slowest);
  const frames = rounds.flatMap((r) => r.each);
  const totals = frames.map((f) => f[0]).sort((a, b) => a - b);
  const over = (limit) => totals.filter((t) => t > limit).length;
  const part = (i) => frames.reduce((sum, f) => sum + f[i], 0) / Math.max(frames.length, 1);
  const pageShare = rounds.reduce((sum, r) => sum + r.split.page, 0) / Math.max(frames.length, 1);
  const last = rounds[rounds.length - 1];
  const sum = (key) => rounds.reduce((total, r) => total + (r[key] || 0), 0);
  console.log(`${what}, CPU ${rate}x slower: frame script time mean ${ms(median(means))} ms` +
    ` (rounds ${means.map(ms).join(", ")}), slowest ${ms(median(slowest))} ms (rounds ${slowest.map(ms).join(", ")});` +
    ` ${frames.length} frames in ${rounds.length} rounds; ${last.quads} quads in ${last.drawCalls} draw call` +
    (last.bufferBytes !== undefined ? `, a frame sending WebGL ${kb(sum("sentBytes") / frames.length)} of its ${kb(sum("bufferBytes") / frames.length)} of buffers` : "") +
    `; ${last.note}`);
  console.log(`  frames: p50 ${ms(quantile(totals, 0.5))}, p90 ${ms(quantile(totals, 0.9))}, p99 ${ms(quantile(totals, 0.99))},` +
    ` max ${ms(totals[totals.length - 1] || 0)} ms; over 8.3 ms ${over(8.3)}, over 12 ms ${over(12)}, over 16.7 ms ${over(16.7)}`);
  console.log(`  a mean frame: game ${ms(part(1))} ms (telling the page ${ms(pageShare)}), render list ${ms(part(2))},` +
    ` drawing ${ms(part(3))} (its triangles ${ms(part(4))}, WebGL ${ms(part(3) - part(4))})`);
  const worst = [...frames].sort((a, b) => b[0] - a[0]).slice(0, 3);
  console.log(`  slowest frames (game / list / triangles / WebGL): ` +
    worst.map((f) => [f[1], f[2], f[4], f[3] - f[4]].map(ms).join(" / ")).join("; "));
  return median(means);
}

// A warm-up round first (its frames not kept: the browser compiles the
// game's hot code while it runs), then `repeats` rounds at every speed in
// turn; each speed's figures, and the slowed mean against the normal one.
async function timeScenario(what, server, round) {
  const phone = await openTimedPhone(server);
  try {
    await round(phone, 1);
    const byRate = new Map(rates.map((rate) => [rate, []]));
    for (let i = 0; i < repeats; ++i)
      for (const rate of rates) byRate.get(rate).push(await round(phone, rate));
    const means = rates.map((rate) => report(what, rate, byRate.get(rate)));
    console.log(`  ${what}: slowed mean ${(means[1] / means[0]).toFixed(1)}x the normal one`);
  } finally {
    await phone.browser.close();
  }
}

console.log(`${cores ? `page on cores ${cores.page}, the rest of the browser on ${cores.rest}` : "browser on any core"}; ${repeats} rounds at each of ${rates.join(" and ")}x slower, after a warm-up round`);
const server = await startServer(pageDir);
const bench = existsSync(benchDir) ? await startServer(benchDir) : null;
try {
  downloadSize();
  await firstFrames(server, Number(process.env.VISITS || 5));
  const level = largestLevel();
  const plan = solution(level.index);
  await timeScenario(`level ${level.index + 1} (${level.cells} cells)`, server, (phone, rate) => levelRound(phone, plan, rate));
  if (bench) await timeScenario("64 x 64 board", bench, bigBoardRound);
  else console.log("no build/web-bench: scripts/web.sh --bench builds the 64 x 64 board's page");
} finally {
  await server.stop();
  if (bench) await bench.stop();
}
