// A phone held sideways, in a real browser: the board and the tray side by
// side under the top bar, the tiles larger than in a portrait column would
// be, and a board zoomed in far kept to its own area on the page.
import { test } from "node:test";
import assert from "node:assert/strict";
import { writeFileSync } from "node:fs";
import { dump, openGame, toCss, waitForGame } from "./harness.mjs";
import { decodePng } from "./png.mjs";

const box = ([x, y, w, h]) => ({ left: x - w / 2, right: x + w / 2, bottom: y - h / 2, top: y + h / 2 });

test("a landscape phone lays the game out side by side", async (t) => {
  const phone = await openGame(t, { touch: false, viewport: { width: 915, height: 412 } });
  const { server, page, failWithLogs } = phone;
  await page.goto(server.url);
  await waitForGame(page).catch(failWithLogs);
  // Level 16: no lesson, so the top bar stays as it is while the board zooms.
  await page.evaluate(() => localStorage.setItem("grainfall.store", "grainfall-store 2\nLEVEL_INDEX 15\nLEVEL_MAX 15\nend\n"));
  await page.reload();
  await waitForGame(page).catch(failWithLogs);
  // Past the intro's zoom by the game's own clock, which a loaded machine slows.
  await page.waitForFunction(() => {
    const d = grainfall.dump();
    return d.levelIndex === 15 && d.isGame && d.time > 3 && d.realtime > 3;
  }, null, { timeout: 30000 }).catch(failWithLogs);

  const d = await dump(page);
  const bar = box(d.layout.topBar), board = box(d.layout.board), tray = box(d.layout.tray);
  assert.ok(Math.abs(board.top - bar.bottom) < 1, "the board's area lies under the top bar");
  assert.ok(board.right <= tray.left + 1, "the tray stands right of the board");
  assert.ok(tray.top <= bar.bottom + 1, "the tray lies under the top bar");
  const idle = d.cells.filter((c) => c.state === "idle");
  for (const c of idle) {
    const [x, y] = c.screen;
    assert.ok(x > board.left && x < board.right && y > board.bottom && y < board.top, `${c.name} in the board's area`);
  }
  // Neighbours' distance, in CSS pixels: a portrait column here drew 28.
  const xs = [...new Set(idle.map((c) => Math.round(c.screen[0])))].sort((a, b) => a - b);
  const pitch = Math.min(...xs.slice(1).map((x, i) => x - xs[i])) / d.viewport.devicePixelRatio;
  assert.ok(pitch >= 36, `tiles ${pitch.toFixed(1)} CSS pixels apart`);

  const before = decodePng(await page.screenshot());
  const centre = toCss([d.layout.board[0], d.layout.board[1]], d.viewport);
  await page.mouse.move(centre.x, centre.y);
  for (let i = 0; i < 12; ++i) await page.mouse.wheel(0, -100);
  await page.waitForTimeout(1500);
  const zoomed = await dump(page);
  assert.ok(zoomed.map.scale > d.map.scale + 0.5, `the wheel zoomed in (scale ${zoomed.map.scale})`);
  // GRAINFALL_SCREENSHOT=FILE keeps the zoomed picture for a person to look at.
  const png = await page.screenshot();
  if (process.env.GRAINFALL_SCREENSHOT) writeFileSync(process.env.GRAINFALL_SCREENSHOT, png);
  const after = decodePng(png);

  // In the picture's pixels, rows from the top: the top bar and, beside the
  // board, the tray's column, each with a little slack at the board's edge.
  const height = after.height;
  const leaks = [];
  const look = (x0, x1, y0, y1) => {
    for (let y = Math.max(0, Math.ceil(y0)); y < Math.min(height, y1); y += 3)
      for (let x = Math.max(0, Math.ceil(x0)); x < Math.min(after.width, x1); x += 3) {
        const a = before.at(x, y), b = after.at(x, y);
        if (Math.abs(a[0] - b[0]) + Math.abs(a[1] - b[1]) + Math.abs(a[2] - b[2]) > 12) leaks.push([x, y]);
      }
  };
  look(0, after.width, 0, height - bar.bottom - 6);
  look(board.right + 6, after.width, 0, height);
  assert.equal(leaks.length, 0, `the board shows outside its area, first at ${JSON.stringify(leaks.slice(0, 3))}`);
});
