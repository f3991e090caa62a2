// End to end in a real browser: the built page served locally, played by touch in headless
// Chromium at a phone's size. Taps play, drags the joystick with one finger while another
// holds sprint, and reads the game's own snapshot through the page's read-only hook to see
// that the snake turned, sprinted and grew; checks that stored preferences survive a reload
// and that unreadable ones are set aside; compares screenshots of the menu and the match.
//   node play.mjs [SITE] [OUT]   (default ../../build-web/site, ../../build-web/e2e)
// Exits 77 (skipped) when Chromium is not installed.
import { mkdirSync, writeFileSync } from "node:fs";
import { join, resolve } from "node:path";
import { findChromium, launch, phonePage, repository, sleep, startServer, waitRunning } from "./browser.mjs";
import { decodePng, differingShare, distinctColours } from "./png.mjs";

const site = resolve(process.argv[2] || join(repository, "build-web/site"));
const out = resolve(process.argv[3] || join(repository, "build-web/e2e"));
if (!findChromium()) {
  console.log("SKIPPED: chromium is not installed (apt-get install chromium)");
  process.exit(77);
}
mkdirSync(out, { recursive: true });

const failures = [];
function check(ok, what, detail = "") {
  console.log(`${ok ? "ok" : "FAILED"}: ${what}${detail ? ` (${detail})` : ""}`);
  if (!ok) failures.push(what);
}

const kItem = "snake-arena.preferences";
const server = await startServer(site);
const browser = await launch();
try {
  // Two pixels a point, as most phones have: touches, layout and the hook in CSS pixels.
  const page = await phonePage(browser, 360, 800, 2);
  const errors = [];
  page.on("pageerror", (e) => errors.push(e.message));
  page.on("console", (m) => { if (m.type() === "error") errors.push(m.text()); });
  // A returning player: progress stored by an earlier visit.
  await page.evaluateOnNewDocument((item) => {
    if (!sessionStorage.getItem("seeded")) {
      sessionStorage.setItem("seeded", "1");
      localStorage.clear();
      localStorage.setItem(item, JSON.stringify({ Coins: 1234, Face4: 1, ApplySkin: 4, FirstTimePlay: 1, AudioVolume: 1, Mode: 1 }));
    }
  }, kItem);
  await page.goto(`${server.url}?seed=7`);
  await waitRunning(page);
  await sleep(300);
  const snapshot = () => page.evaluate(() => window.snakeArena.snapshot());
  const controls = () => page.evaluate(() => window.snakeArena.controls());

  const first = await snapshot();
  check(first.preferences.Coins === 1234 && first.preferences.Face4 === 1,
    "the stored preferences are read", JSON.stringify(first.preferences));
  const menuPng = await page.screenshot({ path: join(out, "menu.png") });
  const menu = decodePng(menuPng);
  check(distinctColours(menu) > 20, "the menu is drawn", `${distinctColours(menu)} colours`);

  // Touch, as a phone sends it: the protocol's touch points, one id per finger.
  const client = await page.createCDPSession();
  const fingers = new Map();
  // Start and move list the fingers down; an end lists the finger lifted.
  const touch = async (type, id, x, y) => {
    let points;
    if (type === "touchEnd") {
      points = [fingers.get(id)];
      fingers.delete(id);
    } else {
      fingers.set(id, { x, y, id });
      points = [...fingers.values()];
    }
    await client.send("Input.dispatchTouchEvent", { type, touchPoints: points });
  };
  const centre = (c) => [c.x + c.width / 2, c.y + c.height / 2];

  const play = (await controls()).find((c) => c.kind === "button" && c.name.endsWith("OnPlayButton"));
  check(!!play, "the menu has a play button");
  const audioBefore = await page.evaluate(() => !!window.snakeArenaPage.audio.context);
  await touch("touchStart", 1, ...centre(play));
  await touch("touchEnd", 1);
  await page.waitForFunction(() => window.snakeArenaPage.audio.context?.state === "running", { timeout: 5000 })
    .catch(() => {});
  const audioAfter = await page.evaluate(() => window.snakeArenaPage.audio.context?.state);
  check(!audioBefore && audioAfter === "running", "sound starts with the first touch", `audio ${audioAfter}`);
  await page.waitForFunction(() => window.snakeArena.snapshot().player !== null, { timeout: 10000 });
  await sleep(300);
  const inMatch = await controls();
  const stick = inMatch.find((c) => c.kind === "stick");
  const sprint = inMatch.find((c) => c.kind === "hold" && c.name === "Jump");
  check(!!stick && !!sprint, "the match has the joystick and the sprint button");

  // A crash into a bot (the death menu freezes the game) ends that match from its menu and
  // starts another, as a player would.
  const tapControl = async (suffix) => {
    const c = (await controls()).find((k) => k.kind === "button" && k.name.endsWith(suffix));
    if (!c) return false;
    await touch("touchStart", 3, ...centre(c));
    await touch("touchEnd", 3);
    return true;
  };
  const waitForControl = async (suffix) => {
    const until = Date.now() + 10000;
    while (Date.now() < until) {
      if ((await controls()).some((k) => k.kind === "button" && k.name.endsWith(suffix))) return true;
      await sleep(100);
    }
    return false;
  };
  const crashed = (s) => s.timeScale === 0 || !s.player || s.player.dieing;
  const newMatch = async () => {
    for (const id of [...fingers.keys()]) await touch("touchEnd", id);
    if (await waitForControl("EndGameButton")) await tapControl("EndGameButton");
    if (await waitForControl("OnGameOverPlayButton")) await tapControl("OnGameOverPlayButton");
    if (await waitForControl("OnPlayButton")) await tapControl("OnPlayButton");
    await page.waitForFunction(() => window.snakeArena.snapshot().player !== null);
    await sleep(300);
  };

  // One finger drags the joystick to the right while a second holds sprint. The busy arena
  // can end a match within the second this takes: then it is tried again in a new one.
  const bx = stick.x + stick.width * 0.5, by = stick.y + stick.height * 0.75;
  let start = (await snapshot()).player;
  let sprinting = null, released = null, sprintCrashes = 0;
  for (;;) {
    start = (await snapshot()).player;
    await touch("touchStart", 1, bx, by);
    for (let i = 1; i <= 6; i++) await touch("touchMove", 1, bx + i * 10, by);
    await touch("touchStart", 2, ...centre(sprint));
    await sleep(800);
    const held = await snapshot();
    await touch("touchEnd", 2);
    await sleep(300);
    const after = await snapshot();
    if ((crashed(held) || crashed(after)) && sprintCrashes++ < 3) {
      console.log(`the snake crashed while sprinting (${held.rewards.head}): a new match`);
      await newMatch();
      continue;
    }
    sprinting = held.player;
    released = after.player;
    break;
  }
  const turn = Math.acos(Math.max(-1, Math.min(1,
    start.forward[0] * sprinting.forward[0] + start.forward[2] * sprinting.forward[2]))) * 180 / Math.PI;
  check(turn > 20, "the snake turned with the joystick", `${turn.toFixed(0)} degrees`);
  check(sprinting.speedMultiplier > start.speedMultiplier, "the snake sprints while the button is held",
    `speed multiplier ${start.speedMultiplier} -> ${sprinting.speedMultiplier}`);
  check(released.speedMultiplier <= start.speedMultiplier, "letting go of sprint ends it",
    `speed multiplier ${released.speedMultiplier}`);

  // Steer for the nearest food until the snake has eaten: longer than when sprint ended.
  // The camera looks down on the arena: screen right is world +x, screen up world +z.
  let grown = null;
  let baseline = released.points;
  let restarts = 0;
  const deadline = Date.now() + 90000;
  while (!grown && Date.now() < deadline) {
    const now = await snapshot();
    if (now.timeScale === 0 && restarts < 8 && await tapControl("EndGameButton")) {
      await touch("touchEnd", 1);
      ++restarts;
      if (await waitForControl("OnGameOverPlayButton")) await tapControl("OnGameOverPlayButton");
      if (await waitForControl("OnPlayButton")) await tapControl("OnPlayButton");
      await page.waitForFunction(() => window.snakeArena.snapshot().player !== null);
      await touch("touchStart", 1, bx, by);
      baseline = (await snapshot()).player.points;
      continue;
    }
    if (!now.player || now.player.dieing) break;
    if (now.player.points > baseline) {
      grown = now.player;
      break;
    }
    const [hx, , hz] = now.player.position;
    let best = null, bestDistance = Infinity;
    for (const item of now.food.items) {
      const d = Math.hypot(item.position[0] - hx, item.position[2] - hz);
      if (d < bestDistance) bestDistance = d, best = item;
    }
    if (best) {
      const dx = best.position[0] - hx, dz = best.position[2] - hz, length = Math.hypot(dx, dz) || 1;
      await touch("touchMove", 1, bx + (60 * dx) / length, by - (60 * dz) / length);
    }
    await sleep(150);
  }
  check(!!grown, "the snake grew by eating",
    grown ? `length ${baseline} -> ${grown.points}, chain ${start.chain} -> ${grown.chain}` +
      (restarts ? `, after ${restarts} crash(es)` : "") : "");
  // Hidden, the game stands still; shown again, it goes on with an ordinary frame, not a
  // catch-up step for the time it was away.
  const setHidden = (hidden) => page.evaluate((h) => {
    if (h) {
      Object.defineProperty(document, "hidden", { value: true, configurable: true });
      Object.defineProperty(document, "visibilityState", { value: "hidden", configurable: true });
    } else {
      delete document.hidden;
      delete document.visibilityState;
    }
    document.dispatchEvent(new Event("visibilitychange"));
  }, hidden);
  await setHidden(true);
  const hiddenAt = await snapshot();
  await sleep(700);
  const stillHidden = await snapshot();
  check(stillHidden.frame === hiddenAt.frame && stillHidden.gameTime === hiddenAt.gameTime,
    "the game stands still while the page is hidden", `frames ${hiddenAt.frame} -> ${stillHidden.frame}`);
  // Shown again for exactly one animation frame (the game's frame runs before this page's
  // callback in it), then hidden: that one frame must be an ordinary step.
  await page.evaluate(() => new Promise((done) => {
    delete document.hidden;
    delete document.visibilityState;
    document.dispatchEvent(new Event("visibilitychange"));
    requestAnimationFrame(() => {
      Object.defineProperty(document, "hidden", { value: true, configurable: true });
      Object.defineProperty(document, "visibilityState", { value: "hidden", configurable: true });
      document.dispatchEvent(new Event("visibilitychange"));
      done();
    });
  }));
  const back = await snapshot();
  const step = back.gameTime - stillHidden.gameTime;
  check(back.frame === stillHidden.frame + 1 && Math.abs(step - 1 / 60) < 1e-4,
    "shown again, it resumes without a jump",
    `${back.frame - stillHidden.frame} frame(s), ${(step * 1000).toFixed(1)} ms of game time`);
  await setHidden(false);

  const matchPng = await page.screenshot({ path: join(out, "match.png") });
  const match = decodePng(matchPng);
  check(distinctColours(match) > 20, "the match is drawn", `${distinctColours(match)} colours`);
  const share = differingShare(menu, match);
  check(share > 0.05, "the match looks different from the menu", `${(share * 100).toFixed(1)}% of pixels differ`);
  await touch("touchEnd", 1);

  // A phone may take the page's WebGL context away and give it back: the game draws again.
  const lostFrames = await page.evaluate(async () => {
    const gl = document.getElementById("canvas").getContext("webgl2");
    const lose = gl.getExtension("WEBGL_lose_context");
    lose.loseContext();
    await new Promise((r) => setTimeout(r, 300));
    lose.restoreContext();
    await new Promise((r) => setTimeout(r, 500));
    return window.snakeArena.snapshot().frame;
  });
  await sleep(200);
  const restored = decodePng(await page.screenshot({ path: join(out, "match-restored.png") }));
  const afterLoss = await snapshot();
  check(distinctColours(restored) > 20 && afterLoss.frame > lostFrames,
    "after a lost WebGL context the game draws again", `${distinctColours(restored)} colours`);

  // Turned to landscape mid-game, the page fills the new shape and the controls follow it.
  await page.setViewport({ width: 800, height: 360, isMobile: true, hasTouch: true, deviceScaleFactor: 2 });
  await sleep(400);
  const turned = await controls();
  const sprintTurned = turned.find((c) => c.kind === "hold");
  const landscape = decodePng(await page.screenshot({ path: join(out, "match-landscape.png") }));
  check(!!sprintTurned && sprintTurned.x > 400 && sprintTurned.x + sprintTurned.width <= 800 &&
    sprintTurned.y + sprintTurned.height <= 360 && distinctColours(landscape) > 20,
  "turned to landscape, the match fills the screen with its controls in reach",
  sprintTurned ? `sprint at ${sprintTurned.x.toFixed(0)},${sprintTurned.y.toFixed(0)}` : "no sprint button");

  // A reload keeps what is stored; an unreadable store is set aside and the game starts fresh.
  // (A crash on the way above may have paid coins, so what was stored just before counts.)
  const beforeReload = JSON.stringify((await snapshot()).preferences);
  await page.reload();
  await waitRunning(page);
  const reloaded = await snapshot();
  check(JSON.stringify(reloaded.preferences) === beforeReload && reloaded.preferences.Face4 === 1,
    "a reload keeps the stored preferences",
    JSON.stringify(reloaded.preferences));
  await page.evaluate((item) => localStorage.setItem(item, "{\"Coins\": 12"), kItem);
  await page.reload();
  await waitRunning(page);
  const fresh = await snapshot();
  const aside = await page.evaluate((item) => Object.keys(localStorage).filter((k) => k.startsWith(item + ".broken-")), kItem);
  const warned = fresh.log.some((l) => l.level === "warning" && l.text.includes("not readable"));
  // A fresh start holds only what the first launch writes.
  const firstLaunch = JSON.stringify({ AudioVolume: 1, FirstTimePlay: 1, Mode: 1 });
  check(JSON.stringify(fresh.preferences) === firstLaunch && aside.length === 1 && warned,
    "unreadable preferences are set aside with a log line", `aside: ${aside.join(", ")}`);
  check(errors.length === 0, "no errors in the page", errors.join(" | "));

  // A desktop browser: the mouse presses play, the arrow keys steer, Space sprints.
  const desktop = await browser.newPage();
  await desktop.setViewport({ width: 1000, height: 700 });
  await desktop.goto(`${server.url}?seed=7`);
  await waitRunning(desktop);
  const desktopPlay = (await desktop.evaluate(() => window.snakeArena.controls()))
    .find((c) => c.kind === "button" && c.name.endsWith("OnPlayButton"));
  await desktop.mouse.click(...centre(desktopPlay));
  await desktop.waitForFunction(() => window.snakeArena.snapshot().player !== null, { timeout: 10000 });
  const before = (await desktop.evaluate(() => window.snakeArena.snapshot())).player;
  await desktop.keyboard.down("ArrowLeft");
  await desktop.keyboard.down("Space");
  await sleep(800);
  const after = (await desktop.evaluate(() => window.snakeArena.snapshot())).player;
  await desktop.keyboard.up("Space");
  await desktop.keyboard.up("ArrowLeft");
  const keyTurn = Math.acos(Math.max(-1, Math.min(1,
    before.forward[0] * after.forward[0] + before.forward[2] * after.forward[2]))) * 180 / Math.PI;
  check(keyTurn > 20 && after.speedMultiplier > before.speedMultiplier,
    "on a desktop the mouse starts a game, the keys steer and sprint",
    `${keyTurn.toFixed(0)} degrees, speed multiplier ${after.speedMultiplier}`);
} finally {
  await browser.close();
  server.stop();
}
if (failures.length) {
  console.log(`${failures.length} check(s) failed`);
  process.exit(1);
}
console.log("browser test passed");
