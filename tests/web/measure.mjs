// Figures for the browser build, not a test: the page's size, the time from load to the main
// menu, frames per second of the default arena in headless Chromium, and screenshots of the
// menu and a match at phone sizes (portrait and landscape).
//   node measure.mjs [SITE] [OUT]   (default ../../build-web/site, ../../build-web/measure)
import { mkdirSync, readdirSync, readFileSync } from "node:fs";
import { join, resolve } from "node:path";
import { gzipSync } from "node:zlib";
import { launch, phonePage, repository, sleep, startServer, waitRunning } from "./browser.mjs";

const site = resolve(process.argv[2] || join(repository, "build-web/site"));
const out = resolve(process.argv[3] || join(repository, "build-web/measure"));
mkdirSync(out, { recursive: true });

let raw = 0, packed = 0;
for (const name of readdirSync(site)) {
  const bytes = readFileSync(join(site, name));
  const gz = gzipSync(bytes, { level: 9 }).length;
  raw += bytes.length;
  packed += gz;
  console.log(`${name}: ${(bytes.length / 1024).toFixed(0)} KiB, ${(gz / 1024).toFixed(0)} KiB gzipped`);
}
console.log(`page: ${(raw / 1024).toFixed(0)} KiB, ${(packed / 1024).toFixed(0)} KiB gzipped`);

const server = await startServer(site);
// No frame-rate limit and no vsync, so the figure is what the page can do, not the screen.
const browser = await launch(["--disable-frame-rate-limit", "--disable-gpu-vsync"]);
try {
  const loads = [];
  for (let i = 0; i < 5; i++) {
    const page = await phonePage(browser, 360, 800);
    await page.goto(`${server.url}?seed=7`);
    await waitRunning(page);
    loads.push(await page.evaluate(() => window.snakeArena.readyAt));
    await page.close();
  }
  loads.sort((a, b) => a - b);
  console.log(`load to menu: median ${loads[2].toFixed(0)} ms (${loads.map((l) => l.toFixed(0)).join(", ")})`);

  for (const [width, height] of [[360, 800], [800, 360]]) {
    const page = await phonePage(browser, width, height);
    await page.goto(`${server.url}?seed=7&unpaced=1`);
    await waitRunning(page);
    await sleep(500);
    await page.screenshot({ path: join(out, `menu-${width}x${height}.png`) });
    const play = (await page.evaluate(() => window.snakeArena.controls()))
      .find((c) => c.name.endsWith("OnPlayButton"));
    await page.touchscreen.tap(play.x + play.width / 2, play.y + play.height / 2);
    await page.waitForFunction(() => window.snakeArena.snapshot().player !== null);
    await sleep(1000);
    const a = await page.evaluate(() => window.snakeArena.snapshot());
    const t0 = Date.now();
    await sleep(5000);
    const b = await page.evaluate(() => window.snakeArena.snapshot());
    const fps = (b.frame - a.frame) / ((Date.now() - t0) / 1000);
    console.log(`${width}x${height}: ${fps.toFixed(1)} frames a second in the arena`);
    await page.screenshot({ path: join(out, `match-${width}x${height}.png`) });
    await page.close();
  }
} finally {
  await browser.close();
  server.stop();
}
