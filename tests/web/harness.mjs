// The web build in the system's Chromium at a phone's viewport: a local
// server for build/web (127.0.0.1 only, stoppable, so that offline play can
// be tried), the browser, and the page's test hook.
import { createServer } from "node:http";
import { readFile } from "node:fs/promises";
import { existsSync } from "node:fs";
import { execFileSync } from "node:child_process";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { gzipSync } from "node:zlib";
import { chromium } from "playwright-core";

export const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
export const webDir = path.join(root, "build/web");

const types = {
  ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".wasm": "application/wasm",
  ".data": "application/octet-stream", ".png": "image/png", ".webmanifest": "application/manifest+json",
};

// Options, for the page's own tests: `headers` are added to every answer
// (caching headers, say), `refuse(name)` gives a status to answer a file with
// instead of the file, and `gzip` compresses where the browser takes it.
// setDir() swaps the folder served, as a deploy of a new build does.
export async function startServer(dir = webDir, options = {}) {
  let served = dir;
  const server = createServer(async (request, response) => {
    let name = decodeURIComponent(new URL(request.url, "http://x").pathname);
    if (name.endsWith("/")) name += "index.html";
    const refused = options.refuse && options.refuse(name.slice(1));
    if (refused) return response.writeHead(refused, options.headers).end();
    const file = path.join(served, path.normalize(name));
    if (!file.startsWith(served)) return response.writeHead(403).end();
    try {
      let body = await readFile(file);
      const headers = { "Content-Type": types[path.extname(file)] || "application/octet-stream", ...options.headers };
      if (options.gzip && /\bgzip\b/.test(request.headers["accept-encoding"] || "")) {
        body = gzipSync(body);
        headers["Content-Encoding"] = "gzip";
      }
      response.writeHead(200, headers);
      response.end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  const url = `http://127.0.0.1:${server.address().port}/`;
  return {
    url,
    setDir: (next) => { served = next; },
    stop: () => new Promise((resolve) => { server.closeAllConnections(); server.close(resolve); }),
  };
}

export function browserPath() {
  const found = [process.env.CHROMIUM, "/usr/bin/chromium"].find((p) => p && existsSync(p));
  if (!found) throw new Error("no chromium: install Debian's chromium (scripts/deps.sh browser)");
  return found;
}

// A phone: 390 x 844 CSS pixels at a device pixel ratio of 3, touch on;
// with `touch: false` the same screen with a mouse and no touch at all;
// `viewport` gives another size (a phone held sideways); `reducedMotion`
// ("reduce") is the system's ask for less motion; `locale` ("de-DE") the
// browser's language.
export async function openPhone({ touch = true, viewport = { width: 390, height: 844 }, reducedMotion, locale } = {}) {
  const browser = await chromium.launch({
    executablePath: browserPath(),
    headless: true,
    // WebGL on the CPU where there is no GPU.
    args: ["--enable-unsafe-swiftshader", "--use-angle=swiftshader", "--ignore-gpu-blocklist"],
  });
  const context = await browser.newContext({
    viewport, deviceScaleFactor: 3, isMobile: touch, hasTouch: touch,
    ...(reducedMotion ? { reducedMotion } : {}),
    ...(locale ? { locale } : {}),
  });
  // Every call of navigator.vibrate is kept, for the tests to read.
  await context.addInitScript(() => {
    window.vibrations = [];
    const vibrate = navigator.vibrate && navigator.vibrate.bind(navigator);
    navigator.vibrate = (pattern) => { window.vibrations.push(pattern); return vibrate ? vibrate(pattern) : true; };
  });
  const page = await context.newPage();
  const logs = [];
  page.on("console", (m) => logs.push(`${m.type()}: ${m.text()}`));
  page.on("pageerror", (e) => logs.push(`pageerror: ${e.message}`));
  const cdp = await context.newCDPSession(page);
  return { browser, context, page, cdp, logs };
}

// A test's server and phone, both closed when the test ends; `failWithLogs`
// turns an error into one that carries what the page said.
export async function openGame(t, phoneOptions) {
  const server = await startServer();
  const phone = await openPhone(phoneOptions);
  t.after(async () => {
    await phone.browser.close();
    await server.stop().catch(() => {});
  });
  const failWithLogs = (e) => { throw new Error(`${e.message}\npage said:\n${phone.logs.join("\n")}`); };
  return { server, ...phone, failWithLogs };
}

// Runs an expression in the page as the page's own script would, not as a
// user's gesture: page.evaluate counts as one, and a browser lets sound start
// after a gesture. The value, or undefined while the page is navigating.
export async function quietly(page, expression) {
  const cdp = await page.context().newCDPSession(page);
  try {
    const reply = await cdp.send("Runtime.evaluate",
      { expression, returnByValue: true, awaitPromise: true, userGesture: false });
    return reply.exceptionDetails ? undefined : reply.result.value;
  } catch {
    return undefined;
  } finally {
    await cdp.detach().catch(() => {});
  }
}

// Waits for the game's first frame; its time from navigation, in ms. The
// waiting is no gesture, so the page's sound stays as the game leaves it.
export async function waitForGame(page) {
  const probe = "window.grainfall && (grainfall.started || grainfall.error) ? " +
    "{ error: grainfall.error, ms: grainfall.firstFrameMs } : null";
  for (const end = Date.now() + 30000; Date.now() < end; await page.waitForTimeout(50)) {
    const state = await quietly(page, probe);
    if (state && state.error) throw new Error("the game did not start: " + state.error);
    if (state) return state.ms;
  }
  throw new Error("the game did not start within 30 s");
}

export const dump = (page) => page.evaluate(() => grainfall.dump());

// The state of the page's sound ("suspended" until the first touch, "running", ...).
export const soundState = (page) => page.evaluate(() => Module.gfAudio ? Module.gfAudio.ctx.state : "none");

// Tells the page that it is hidden or shown again, as a phone's switch of apps does.
export async function setHidden(page, hidden) {
  await page.evaluate((h) => {
    Object.defineProperty(document, "hidden", { configurable: true, get: () => h });
    Object.defineProperty(document, "visibilityState", { configurable: true, get: () => (h ? "hidden" : "visible") });
    document.dispatchEvent(new Event("visibilitychange"));
  }, hidden);
}

// A game pixel (from the canvas's bottom left) as a CSS point of the page.
export function toCss(screen, viewport) {
  return { x: screen[0] / viewport.devicePixelRatio,
           y: viewport.cssHeight - screen[1] / viewport.devicePixelRatio };
}

// A finger's tap on one of the game's buttons, which must be on screen.
export async function pressButton(cdp, page, name) {
  const d = await dump(page);
  if (!d.buttons[name]) throw new Error(`the ${name} button is not on screen`);
  await tapAt(cdp, page, toCss(d.buttons[name], d.viewport));
}

// A finger's tap through the browser's own touch input.
export async function tapAt(cdp, page, point) {
  const touch = [{ x: point.x, y: point.y, id: 1, radiusX: 4, radiusY: 4, force: 1 }];
  await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: touch });
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
  await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
}

// The solver's winning script for level 1 of the shipped pack: its taps and waits.
export function levelOneSolution() {
  const bin = process.env.GRAINFALL_BIN || path.join(root, "build/release");
  const script = execFileSync(path.join(bin, "grainfall-author"),
    ["solve", path.join(root, "assets/levels/levels.json"), "--level", "0"], { encoding: "utf8" });
  return script.split("\n").map((l) => l.trim().split(/\s+/)).filter((w) => w[0] === "tap-cell" || w[0] === "wait");
}

// Plays a solver's script by touches on the cells where the dump places them.
export async function playByTouches(cdp, page, steps) {
  for (const [command, x, y] of steps) {
    if (command === "wait") {
      await page.waitForTimeout(Number(x) * 1000);
      continue;
    }
    const d = await dump(page);
    const cell = d.cells.find((c) => c.index[0] === Number(x) && c.index[1] === Number(y) && c.state === "idle");
    if (!cell) throw new Error(`cell ${x} ${y} is not on the board`);
    await tapAt(cdp, page, toCss(cell.screen, d.viewport));
  }
}
