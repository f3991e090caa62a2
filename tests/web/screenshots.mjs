// Pictures of the browser build at phone sizes, not a test: for portrait (360×800) and
// landscape (800×360) at two pixels a point, the main menu, the face shop, the house ad of a
// coin video, a match with its leaderboard and minimap and the match paused (or its death menu),
// played by touch as a player would.
//   node screenshots.mjs [SITE] [OUT]   (default ../../build-web/site, ../../build-web/screenshots)
import { mkdirSync } from "node:fs";
import { join, resolve } from "node:path";
import { launch, phonePage, repository, sleep, startServer, waitRunning } from "./browser.mjs";

const site = resolve(process.argv[2] || join(repository, "build-web/site"));
const out = resolve(process.argv[3] || join(repository, "build-web/screenshots"));
mkdirSync(out, { recursive: true });

const server = await startServer(site);
const browser = await launch();
try {
  for (const [width, height] of [[360, 800], [800, 360]]) {
    const size = `${width}x${height}`;
    const page = await phonePage(browser, width, height, 2);
    await page.goto(`${server.url}?seed=7`);
    await waitRunning(page);
    const client = await page.createCDPSession();
    const control = async (name) => {
      for (let i = 0; i < 100; i++) {
        const found = (await page.evaluate(() => window.snakeArena.controls()))
          .find((c) => c.name === name || c.name.endsWith("." + name));
        if (found) return found;
        await sleep(100);
      }
      throw new Error(`${size}: no control ${name}`);
    };
    // A control a player could not reach stops the pictures: that is worth seeing first.
    const tap = async (name) => {
      const c = await control(name);
      const inside = c.x >= 0 && c.y >= 0 && c.x + c.width <= width && c.y + c.height <= height;
      if (!inside) throw new Error(`${size}: ${name} lies off the screen (${c.x}, ${c.y}, ${c.width} x ${c.height})`);
      const point = { x: c.x + c.width / 2, y: c.y + c.height / 2, id: 1 };
      await client.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [point] });
      await client.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [point] });
      await sleep(400);
    };
    const shoot = async (name) => {
      const path = join(out, `${name}-${size}.png`);
      await page.screenshot({ path });
      console.log(path);
    };
    await sleep(500);
    await shoot("menu");
    await tap("SkinButton");
    await shoot("shop");
    await tap("SkinMenuClose");
    await page.waitForFunction(() => window.snakeArena.snapshot().rewards.broker?.primaryLoaded, { timeout: 15000 });
    await tap("PlusButtonMenu");
    await tap("RewardCoins");
    await sleep(1500);
    await shoot("house-ad");
    await tap("HouseAd.Close");
    await tap("CloseRewardMenu");
    await tap("OnPlayButton");
    await sleep(2500);
    await shoot("match");
    // A bot may have crashed into the snake by then: the death menu is worth a picture too.
    if ((await page.evaluate(() => window.snakeArena.snapshot())).timeScale === 0) {
      await shoot("crashed");
    } else {
      await tap("PauseButton");
      await shoot("paused");
    }
    await page.close();
  }
} finally {
  await browser.close();
  server.stop();
}
