// The page around the game: full screen without scrolling or zoom, sound after the first
// touch, a hidden text box for the phone's keyboard, a wake lock while playing, the closing
// screen, and a read-only hook for tests (window.snakeArena).
"use strict";
(function () {
  const canvas = document.getElementById("canvas");
  const notice = document.getElementById("notice");
  const textBox = document.getElementById("text-input");
  const startedAt = performance.now();

  function showNotice(html) {
    notice.innerHTML = html;
    notice.hidden = false;
  }

  // Web Audio may only start from a player's gesture: the first touch, click or key.
  const audio = {
    context: null, gain: null, effects: [], buffers: [], volume: 1, playing: 0,
    addEffect(index, samples, rate) { this.effects[index] = { samples, rate }; },
    start() {
      if (this.context) { if (this.context.state === "suspended") this.context.resume(); return; }
      const Context = window.AudioContext || window.webkitAudioContext;
      if (!Context) return;
      this.context = new Context();
      this.gain = this.context.createGain();
      this.gain.gain.value = this.volume;
      this.gain.connect(this.context.destination);
      this.effects.forEach((e, i) => {
        if (!e) return;
        const buffer = this.context.createBuffer(1, e.samples.length, e.rate);
        buffer.copyToChannel(e.samples, 0);
        this.buffers[i] = buffer;
      });
    },
    setVolume(v) { this.volume = v; if (this.gain) this.gain.gain.value = v; },
    play(index) {
      if (!this.context || this.context.state !== "running" || !this.buffers[index]) return;
      if (this.playing >= 8) return;  // as many voices as the window mixes
      const source = this.context.createBufferSource();
      source.buffer = this.buffers[index];
      source.connect(this.gain);
      this.playing++;
      source.onended = () => { this.playing--; };
      source.start();
    },
    pause(hidden) {
      if (!this.context) return;
      if (hidden) this.context.suspend(); else this.context.resume();
    },
  };
  for (const type of ["touchend", "mousedown", "keydown"])
    window.addEventListener(type, () => audio.start(), { capture: true, passive: true });
  document.addEventListener("visibilitychange", () => {
    audio.pause(document.hidden);
    if (!document.hidden && wakeWanted) requestWakeLock();
  });

  let wakeWanted = false, wakeLock = null;
  function requestWakeLock() {
    if (!navigator.wakeLock || document.hidden) return;
    navigator.wakeLock.request("screen").then((lock) => { wakeLock = lock; }).catch(() => {});
  }

  // No page gestures: pinch, double-tap zoom and the context menu belong to the game.
  for (const type of ["gesturestart", "dblclick", "contextmenu"])
    document.addEventListener(type, (e) => e.preventDefault());
  document.addEventListener("touchmove", (e) => { if (e.target !== textBox) e.preventDefault(); }, { passive: false });

  // The box always holds one invisible character before the caret, so that a phone
  // keyboard's delete key, which sends no key code, shows as that character gone.
  const kKeep = "\u200b";
  function resetTextBox() {
    textBox.value = kKeep;
    textBox.setSelectionRange(1, 1);
  }
  textBox.addEventListener("input", () => {
    const value = textBox.value;
    resetTextBox();
    if (!window.Module || !Module.ccall) return;
    if (!value.startsWith(kKeep)) Module.ccall("snake_arena_backspace", null, [], []);
    const text = value.split(kKeep).join("");
    if (text) Module.ccall("snake_arena_type", null, ["string"], [text]);
  });

  const hook = { readyAt: null, state: "loading" };
  window.snakeArenaPage = {
    audio,
    setWakeLock(on) {
      wakeWanted = on;
      if (on) requestWakeLock(); else if (wakeLock) { wakeLock.release().catch(() => {}); wakeLock = null; }
    },
    textInput(on) {
      if (on) { resetTextBox(); textBox.focus({ preventScroll: true }); } else { textBox.blur(); canvas.focus({ preventScroll: true }); }
    },
    ready() {
      notice.hidden = true;
      hook.readyAt = performance.now() - startedAt;
      hook.state = "running";
    },
    failed(message) {
      hook.state = "failed";
      showNotice("<h1>Snake Arena</h1><p></p>");
      notice.querySelector("p").textContent = message;
    },
    quit() {
      hook.state = "quit";
      if (wakeLock) { wakeLock.release().catch(() => {}); wakeLock = null; }
      if (audio.context) audio.context.close();
      canvas.remove();
      textBox.remove();
      showNotice('<h1>Thanks for playing!</h1><p>Snake Arena</p><a href="">Play again</a>');
    },
  };

  // Read-only view for tests and tools: the game's snapshot as the headless runner writes it
  // (with the log lines since the previous one) and where the drawn controls are.
  Object.defineProperty(window, "snakeArena", {
    value: Object.freeze({
      get state() { return hook.state; },
      get readyAt() { return hook.readyAt; },
      snapshot() {
        if (!window.Module || !Module.calledRun) return null;
        return JSON.parse(Module.UTF8ToString(Module._snake_arena_snapshot()));
      },
      controls() {
        if (!window.Module || !Module.calledRun) return [];
        return JSON.parse(Module.UTF8ToString(Module._snake_arena_controls()));
      },
      drawn() {
        if (!window.Module || !Module.calledRun) return null;
        return JSON.parse(Module.UTF8ToString(Module._snake_arena_drawn()));
      },
    }),
    writable: false,
  });

  window.Module = {
    canvas,
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    onAbort: (what) => window.snakeArenaPage.failed("The game stopped: " + what),
  };
})();
