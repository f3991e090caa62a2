// End to end in a real browser: the built page served locally, played by touch in headless
// Chromium at a phone's size. Taps play, drags the joystick with one finger while another
// holds sprint, and reads the game's own snapshot through the page's read-only hook to see
// that the snake turned, sprinted and grew; checks that stored preferences survive a reload
// and that unreadable ones are set aside; compares screenshots of the menu and the match.
// Watches a coin video (the house ad for its length, then 500 coins) and closes others early
// by touch and by mouse, which earns nothing. Switches the leaderboard and the minimap with
// their keys, pauses and resumes with Escape and Enter.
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

  // Waits for a control of that name (its operation's, or its end) and taps it by touch.
  const findControl = async (name, timeout = 10000) => {
    const until = Date.now() + timeout;
    for (;;) {
      const found = (await controls()).find((c) => c.name === name || c.name.endsWith("." + name));
      if (found || Date.now() > until) return found;
      await sleep(100);
    }
  };
  const tap = async (name) => {
    const control = await findControl(name);
    if (!control) throw new Error(`no control ${name} on the screen`);
    await touch("touchStart", 9, ...centre(control));
    await touch("touchEnd", 9);
  };
  const waitSnapshot = async (test, timeout = 15000) => {
    const until = Date.now() + timeout;
    for (;;) {
      const now = await snapshot();
      if (test(now) || Date.now() > until) return now;
      await sleep(100);
    }
  };
  const coins = async () => (await snapshot()).preferences.Coins;

  const audioBefore = await page.evaluate(() => !!window.snakeArenaPage.audio.context);
  // A coin video from the main menu: the plus control, the offer's watch control, the house
  // ad over the whole page for its length in real time, then exactly 500 coins more.
  const adsReady = await waitSnapshot((s) => s.rewards.broker?.primaryLoaded && s.rewards.broker?.fallbackReady);
  check(adsReady.rewards.broker?.primaryLoaded && adsReady.rewards.broker?.fallbackReady,
    "both rewarded-video services get a video ready", JSON.stringify(adsReady.rewards.broker));
  const watchVideo = async () => {
    await tap("PlusButtonMenu");
    await tap("RewardCoins");
    return waitSnapshot((s) => s.rewards.broker?.onShow, 5000);
  };
  const balance = await coins();
  const shownAt = Date.now();
  const onShow = await watchVideo();
  const close = await findControl("HouseAd.Close", 3000);
  check(onShow.rewards.broker?.onShow === "primary" && !!close && onShow.preferences.Coins === balance,
    "the watch control shows the primary's video with its close control, paying nothing yet",
    `on show: ${onShow.rewards.broker?.onShow}`);
  await sleep(1200);  // the countdown has moved on by then
  const adPng = await page.screenshot({ path: join(out, "house-ad.png") });
  const ad = decodePng(adPng);
  check(distinctColours(ad) > 20 && differingShare(menu, ad) > 0.3, "the house ad covers the page",
    `${(differingShare(menu, ad) * 100).toFixed(0)}% of pixels differ from the menu`);
  const ended = await waitSnapshot((s) => !s.rewards.broker?.onShow && s.preferences.Coins !== balance, 20000);
  const watched = (Date.now() - shownAt) / 1000;
  check(ended.preferences.Coins === balance + 500 && watched >= 4.5,
    "a video watched to its end pays exactly 500 coins once its countdown has run",
    `${balance} -> ${ended.preferences.Coins} after ${watched.toFixed(1)} s`);
  await sleep(500);
  check(await coins() === balance + 500, "the reward is paid once");
  await tap("CloseRewardMenu").catch(() => {});

  // The primary has one video a run: the next comes from the fallback. Closed early by
  // touch, it earns nothing.
  const second = await watchVideo();
  const closeNow = await findControl("HouseAd.Close", 3000);
  await sleep(800);
  if (closeNow) {
    await touch("touchStart", 9, ...centre(closeNow));
    await touch("touchEnd", 9);
  }
  const closed = await waitSnapshot((s) => !s.rewards.broker?.onShow, 5000);
  await sleep(600);
  check(second.rewards.broker?.onShow === "fallback" && !closed.rewards.broker?.onShow &&
    await coins() === balance + 500, "a video closed early by touch earns nothing",
  `on show: ${second.rewards.broker?.onShow}, coins ${await coins()}`);
  await tap("CloseRewardMenu").catch(() => {});
  await sleep(200);

  // The face shop on a phone held upright takes its narrow shape, its faces about as large as
  // with the phone turned; turned while open, it takes the wide one, and back again.
  const shopPage = async () => {
    await sleep(400);
    const shown = await controls();
    const tile = shown.find((c) => c.name.endsWith("FaceButton7"));
    const close = shown.find((c) => c.name.endsWith("SkinMenuClose"));
    const size = await page.evaluate(() => [window.innerWidth, window.innerHeight]);
    const inside = !!close && close.x >= 0 && close.y >= 0 && close.x + close.width <= size[0] &&
      close.y + close.height <= size[1];
    return { tile: tile?.width ?? 0, inside };
  };
  await tap("SkinButton");
  const uprightShop = await shopPage();
  await page.screenshot({ path: join(out, "shop.png") });
  await page.setViewport({ width: 800, height: 360, isMobile: true, hasTouch: true, deviceScaleFactor: 2 });
  const turnedShop = await shopPage();
  await page.screenshot({ path: join(out, "shop-landscape.png") });
  await page.setViewport({ width: 360, height: 800, isMobile: true, hasTouch: true, deviceScaleFactor: 2 });
  const uprightAgain = await shopPage();
  check(uprightShop.tile >= 0.7 * turnedShop.tile && turnedShop.tile > 0 &&
    Math.abs(uprightAgain.tile - uprightShop.tile) < 0.5 &&
    uprightShop.inside && turnedShop.inside && uprightAgain.inside,
  "the face shop follows the phone's turns, its faces as large upright as turned",
  `tiles ${uprightShop.tile.toFixed(1)}, ${turnedShop.tile.toFixed(1)}, ${uprightAgain.tile.toFixed(1)} px`);
  await tap("SkinMenuClose");
  await sleep(200);

  const play = (await controls()).find((c) => c.kind === "button" && c.name.endsWith("OnPlayButton"));
  check(!!play, "the menu has a play button");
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
  let restarts = 0;
  const crashed = (s) => s.timeScale === 0 || !s.player || s.player.dieing;
  // Ends a crashed match from the death menu and plays again; false when there is no way to.
  const newMatch = async (now, when) => {
    if (restarts >= 8 || !await waitForControl("EndGameButton") || !await tapControl("EndGameButton")) return false;
    console.log(`the snake crashed ${when} (${now.gameTime.toFixed(1)} s of game time, length ${now.player?.points}): a new match`);
    for (const id of [...fingers.keys()]) await touch("touchEnd", id);
    ++restarts;
    if (await waitForControl("OnGameOverPlayButton")) await tapControl("OnGameOverPlayButton");
    if (await waitForControl("OnPlayButton")) await tapControl("OnPlayButton");
    await page.waitForFunction(() => window.snakeArena.snapshot().player !== null);
    return true;
  };

  // The pause control lies inside the joystick's half of the screen: a tap still reaches it.
  let tappedPause, tappedResume, resume;
  for (;;) {
    const live = await snapshot();
    if (crashed(live)) {
      if (!await newMatch(live, "before it paused")) break;
      continue;
    }
    await tap("PauseButton");
    tappedPause = await waitSnapshot((s) => s.timeScale === 0, 3000);
    resume = await findControl("ResumeButton", 3000);
    if (resume) {
      await tap("ResumeButton");
      tappedResume = await waitSnapshot((s) => s.timeScale === 1, 3000);
      break;
    }
    if (!await newMatch(tappedPause, "as it paused")) break;
  }
  check(!!resume && tappedPause?.timeScale === 0 && tappedResume?.timeScale === 1,
    "a tap pauses the match and another resumes it",
    `time scale ${tappedPause?.timeScale} -> ${tappedResume?.timeScale}`);

  // One finger drags the joystick to the right while a second holds sprint.
  const bx = stick.x + stick.width * 0.5, by = stick.y + stick.height * 0.75;
  let start, sprinting, released;
  for (;;) {
    start = (await snapshot()).player;
    await touch("touchStart", 1, bx, by);
    for (let i = 1; i <= 6; i++) await touch("touchMove", 1, bx + i * 10, by);
    await touch("touchStart", 2, ...centre(sprint));
    await sleep(800);
    sprinting = await snapshot();
    await touch("touchEnd", 2);
    await sleep(300);
    released = await snapshot();
    if (!crashed(sprinting) && !crashed(released)) break;
    if (!await newMatch(released, "while it turned and sprinted")) break;
  }
  // With no match left to play, the last one's snake as it stood (the checks below fail).
  const held = sprinting.player ?? start, letGo = released.player ?? start;
  const turn = Math.acos(Math.max(-1, Math.min(1,
    start.forward[0] * held.forward[0] + start.forward[2] * held.forward[2]))) * 180 / Math.PI;
  check(turn > 20, "the snake turned with the joystick", `${turn.toFixed(0)} degrees`);
  check(held.speedMultiplier > start.speedMultiplier && !crashed(sprinting), "the snake sprints while the button is held",
    `speed multiplier ${start.speedMultiplier} -> ${held.speedMultiplier}`);
  check(letGo.speedMultiplier <= start.speedMultiplier && !crashed(released), "letting go of sprint ends it",
    `speed multiplier ${letGo.speedMultiplier}`);

  // Steer for the nearest food until the snake has eaten: longer than when sprint ended.
  // The camera looks down on the arena: screen right is world +x, screen up world +z.
  let grown = null;
  let baseline = letGo.points;
  const deadline = Date.now() + 90000;
  while (!grown && Date.now() < deadline) {
    const now = await snapshot();
    if (now.timeScale === 0 && await newMatch(now, "before it ate")) {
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
  // The mouse closes a video early too, and it earns nothing.
  const desktopControl = async (name) => {
    const until = Date.now() + 10000;
    for (;;) {
      const found = (await desktop.evaluate(() => window.snakeArena.controls()))
        .find((c) => c.name === name || c.name.endsWith("." + name));
      if (found || Date.now() > until) return found;
      await sleep(100);
    }
  };
  const desktopSnapshot = () => desktop.evaluate(() => window.snakeArena.snapshot());
  await desktop.waitForFunction(() => window.snakeArena.snapshot().rewards.broker?.primaryLoaded, { timeout: 15000 });
  const desktopCoins = (await desktopSnapshot()).preferences.Coins ?? 0;
  for (const name of ["PlusButtonMenu", "RewardCoins", "HouseAd.Close"]) {
    const control = await desktopControl(name);
    if (control) await desktop.mouse.click(...centre(control));
    await sleep(300);
  }
  await sleep(800);
  const afterClick = await desktopSnapshot();
  check(!afterClick.rewards.broker?.onShow && (afterClick.preferences.Coins ?? 0) === desktopCoins &&
    !afterClick.rewards.broker?.primaryLoaded, "a click on the close control ends a video early, unpaid",
  `coins ${desktopCoins} -> ${afterClick.preferences.Coins ?? 0}`);
  const closeOffer = await desktopControl("CloseRewardMenu");
  if (closeOffer) await desktop.mouse.click(...centre(closeOffer));
  await sleep(200);
  const desktopPlay = (await desktop.evaluate(() => window.snakeArena.controls()))
    .find((c) => c.kind === "button" && c.name.endsWith("OnPlayButton"));
  await desktop.mouse.click(...centre(desktopPlay));
  await desktop.waitForFunction(() => window.snakeArena.snapshot().player !== null, { timeout: 10000 });
  // Over the match, the leaderboard and the minimap, switched off and on by L and M; Escape
  // pauses and Enter, the paused panel's main control, resumes.
  // Each key is pressed once and what is drawn or played is waited for, not slept on.
  const drawn = () => desktop.evaluate(() => window.snakeArena.drawn());
  const until = async (read, test, timeout = 3000) => {
    const end = Date.now() + timeout;
    for (;;) {
      const now = await read();
      if (test(now) || Date.now() > end) return now;
      await sleep(50);
    }
  };
  const press = async (key, read, test) => { await desktop.keyboard.press(key); return until(read, test); };
  const board = (d) => d.texts.some((t) => t.text === "LEADERBOARD");
  const shownDisplays = await until(drawn, (d) => board(d) && d.displays > 0);
  const noBoard = await press("l", drawn, (d) => !board(d));
  const none = await press("m", drawn, (d) => d.displays === 0);
  await press("l", drawn, board);
  const again = await press("m", drawn, (d) => board(d) && d.displays > noBoard.displays);
  check(board(shownDisplays) && !board(noBoard) && noBoard.displays > 0 && none.displays === 0 &&
    board(again) && again.displays > noBoard.displays,
  "the leaderboard and the minimap show over the match, L and M switch them",
  `display widgets ${shownDisplays.displays}, without the board ${noBoard.displays}, without both ${none.displays}`);
  // A crash into a bot ends that match from its menu by mouse and plays again.
  let desktopRestarts = 0;
  const desktopLive = async (when) => {
    for (;;) {
      const now = await desktopSnapshot();
      if (!crashed(now)) return true;
      const end = desktopRestarts < 8 && await desktopControl("EndGameButton");
      if (!end) return false;
      console.log(`on the desktop the snake crashed ${when} (${now.gameTime.toFixed(1)} s of game time): a new match`);
      ++desktopRestarts;
      await desktop.mouse.click(...centre(end));
      for (const name of ["OnGameOverPlayButton", "OnPlayButton"]) {
        const c = await desktopControl(name);
        if (c) await desktop.mouse.click(...centre(c));
      }
      await desktop.waitForFunction(() => window.snakeArena.snapshot().player !== null, { timeout: 10000 });
    }
  };
  // Enter presses a control of the list drawn last: the paused panel must be on screen first.
  const pausedCard = (d) => d.texts.some((t) => t.text === "PAUSED");
  let paused, resumed;
  for (let tries = 0; tries < 3; ++tries) {
    if (!await desktopLive("before it paused")) break;
    paused = await press("Escape", desktopSnapshot, (s) => s.timeScale === 0);
    if (!pausedCard(await until(drawn, pausedCard))) continue;  // the death menu, not the pause
    resumed = await press("Enter", desktopSnapshot, (s) => s.timeScale === 1);
    break;
  }
  check(paused?.timeScale === 0 && resumed?.timeScale === 1 && board(await drawn()),
    "Escape pauses the match and Enter resumes it", `time scale ${paused?.timeScale} -> ${resumed?.timeScale}`);
  let before, after;
  for (let tries = 0; tries < 3; ++tries) {
    if (!await desktopLive("before the keys steered")) break;
    before = (await desktopSnapshot()).player;
    await desktop.keyboard.down("ArrowLeft");
    await desktop.keyboard.down("Space");
    await sleep(800);
    const now = await desktopSnapshot();
    await desktop.keyboard.up("Space");
    await desktop.keyboard.up("ArrowLeft");
    after = now.player;
    if (!crashed(now)) break;
  }
  const keyTurn = before && after ? Math.acos(Math.max(-1, Math.min(1,
    before.forward[0] * after.forward[0] + before.forward[2] * after.forward[2]))) * 180 / Math.PI : 0;
  check(keyTurn > 20 && after?.speedMultiplier > before?.speedMultiplier,
    "on a desktop the mouse starts a game, the keys steer and sprint",
    `${keyTurn.toFixed(0)} degrees, speed multiplier ${after?.speedMultiplier}`);
} finally {
  await browser.close();
  server.stop();
}
if (failures.length) {
  console.log(`${failures.length} check(s) failed`);
  process.exit(1);
}
console.log("browser test passed");
