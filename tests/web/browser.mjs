// Starts the static server on the built page and Debian's Chromium headless on it.
import { spawn } from "node:child_process";
import { existsSync } from "node:fs";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import puppeteer from "puppeteer-core";

const here = dirname(fileURLToPath(import.meta.url));
export const repository = resolve(here, "../..");

export function findChromium() {
  for (const path of [process.env.CHROMIUM, "/usr/bin/chromium", "/usr/bin/chromium-browser"])
    if (path && existsSync(path)) return path;
  return null;
}

export async function startServer(site) {
  const server = spawn(process.execPath, [join(repository, "tools/web/serve.mjs"), site, "0", "127.0.0.1"],
    { stdio: ["ignore", "pipe", "inherit"] });
  const port = await new Promise((ok, fail) => {
    server.stdout.on("data", (d) => {
      const m = /listening (\d+)/.exec(String(d));
      if (m) ok(Number(m[1]));
    });
    server.on("exit", (code) => fail(new Error(`the server stopped (${code})`)));
  });
  return { url: `http://127.0.0.1:${port}/`, stop: () => server.kill() };
}

/// `extra` adds Chromium switches (the measurement turns off its frame-rate limit).
export async function launch(extra = []) {
  return puppeteer.launch({
    executablePath: findChromium(),
    headless: true,
    // Root in a container has no sandbox; WebGL2 runs on Chromium's software GPU.
    args: ["--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
      "--ignore-gpu-blocklist", "--autoplay-policy=user-gesture-required", ...extra],
  });
}

export async function phonePage(browser, width, height, pixelRatio = 1) {
  const page = await browser.newPage();
  await page.setViewport({ width, height, isMobile: true, hasTouch: true, deviceScaleFactor: pixelRatio });
  return page;
}

export async function waitRunning(page, timeout = 60000) {
  await page.waitForFunction(() => window.snakeArena && window.snakeArena.state !== "loading", { timeout });
  const state = await page.evaluate(() => window.snakeArena.state);
  if (state !== "running")
    throw new Error(`the page is ${state}: ${await page.evaluate(() => document.body.innerText)}`);
}

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
