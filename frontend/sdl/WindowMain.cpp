#include "frontend/sdl/WindowMain.h"

#include <SDL.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <memory>

#include "control/Controls.h"
#include "frontend/core/DrawList.h"
#include "frontend/core/FramePacing.h"
#include "frontend/core/InputFeed.h"
#include "frontend/core/PointerRouter.h"
#include "frontend/sdl/SdlAudio.h"
#include "frontend/sdl/SdlInput.h"
#include "frontend/sdl/SdlPainter.h"
#include "frontend/sdl/SdlPictureAtlas.h"
#include "frontend/sdl/SdlServices.h"
#include "frontend/sdl/SdlText.h"
#include "frontend/sdl/SdlWindow.h"
#include "platform/prefs/MemoryPreferences.h"
#include "platform/prefs/Preferences.h"

namespace frontend {
namespace {

// A screenshot run longer than this many frames (about 190 days at 60 frames per second) is
// refused, as a headless run of that length is.
constexpr double kMaxFrames = 1e9;


double Now() {
    using Clock = std::chrono::steady_clock;
    return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
}

// A screenshot run stands still on its own clock; a player's run takes real time.
struct RunClock {
    bool fixed = false;
    double dt = 1.0 / 60.0;
    uint64_t frames = 0;
    double realSeconds = 0;

    double Seconds() const { return fixed ? double(frames) * dt : realSeconds; }
};

// The script's actions as the headless runner applies them. Returns false for `quit`.
bool Apply(const app::ScriptAction& action, platform::Engine& engine, platform::ILog& log) {
    switch (app::ApplyAction(action, engine, log)) {
        case app::AfterAction::Continue: return true;
        case app::AfterAction::Report:
            log.Warning("script line " + std::to_string(action.line) +
                        ": report: snapshots are written by --headless runs only");
            return true;
        case app::AfterAction::Quit: return false;
    }
    return true;
}

// Shuts the window system down last, after everything that used it.
struct SdlSession {
    SdlSession() = default;
    SdlSession(const SdlSession&) = delete;
    ~SdlSession() { SDL_Quit(); }
};

// The player's own store, or the one --prefs names; a screenshot run (a test) keeps to memory
// unless it names a file, so it never touches the player's progress.
std::unique_ptr<platform::IPreferences> OpenWindowPreferences(const WindowOptions& options,
                                                              bool capture, platform::ILog& log) {
    if (capture && options.prefsPath.empty())
        return std::make_unique<platform::MemoryPreferences>();
    return platform::OpenPlayerPreferences(options.prefsPath, log);
}

// A screenshot that cannot be written is bad input: find out before anything runs.
bool CanWrite(const std::string& path) {
    return std::ofstream(path, std::ios::binary | std::ios::trunc).good();
}

}  // namespace

int RunWindow(const WindowOptions& options, const std::vector<app::ScriptAction>& script,
              const SceneRegistration& registerScenes, int firstScene) {
    const bool capture = !options.screenshotPath.empty();
    const double framesToShoot = std::round(options.after.value_or(0) / options.dt);
    if (capture && !(framesToShoot <= kMaxFrames)) {
        std::fprintf(stderr, "snake-arena: --after: the run is too long: at most %.0f frames\n",
                     kMaxFrames);
        return 2;
    }
    if (capture && !CanWrite(options.screenshotPath)) {
        std::fprintf(stderr, "snake-arena: %s: cannot write the screenshot\n",
                     options.screenshotPath.c_str());
        return 2;
    }
    const SdlSession session;
    std::string error;
    WindowConfig config;
    config.vsync = !capture;  // a screenshot run goes as fast as it can
    std::unique_ptr<SdlWindow> window = SdlWindow::Open(config, error);
    if (!window) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    std::unique_ptr<SdlText> text = SdlText::Open(window->Renderer(), error);
    if (!text) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    SdlPictureAtlas pictures(window->Renderer());
    SdlPainter painter(window->Renderer(), pictures, *text);

    platform::StderrLog log;
    log.Info("window: " + std::string(SDL_GetCurrentVideoDriver()) + ", " + window->RendererName() +
             (window->Vsync() ? " with vsync" : " without vsync"));
    WindowApplication application;
    SdlUrlOpener urlOpener(log, capture);
    SdlAudio audio(log);
    std::unique_ptr<platform::IPreferences> preferences =
        OpenWindowPreferences(options, capture, log);
    uint64_t seed = options.seed;
    if (!capture && !options.seedGiven)  // a player's game differs every time
        seed = SDL_GetPerformanceCounter() ^ uint64_t(std::time(nullptr));
    platform::Engine engine({log, application, urlOpener, audio, *preferences}, seed);
    registerScenes(engine);
    engine.LoadScene(firstScene);

    PointerRouter pointers;
    SdlInput input(pointers);
    InputFeed feed;
    FramePacer pacer;
    app::ScriptPlayer player(script);
    RunClock clock{capture, options.dt};
    // At least one frame is drawn: --after 0 shoots the first.
    const uint64_t captureFrame = capture ? std::max<uint64_t>(1, uint64_t(framesToShoot)) : 0;
    DrawList shown;
    double frameStart = Now();
    bool running = true;
    int exitCode = 0;
    while (running) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_QUIT) running = false;
            if (!capture) input.Handle(event, shown, engine.GetScene(), window->PixelsPerPoint());
        }
        for (const app::ScriptAction& action : player.Due(clock.Seconds()))
            if (running && !Apply(action, engine, log)) running = false;
        if (!running || application.QuitRequested()) break;

        if (!capture) {
            pointers.Refresh();
            feed.Apply(input.Live(), engine.GetInput());
            input.SyncTextInput();
        }
        const double now = Now();
        const float delta = capture ? float(options.dt) : FrameDelta(now - frameStart);
        frameStart = now;
        const bool shoot = capture && clock.frames + 1 >= captureFrame;
        engine.RunFrame(delta, [&] {
            int width = 0, height = 0;
            window->PixelSize(width, height);
            shown = BuildDrawList(engine.GetScene(), float(width), float(height));
            if (options.readDisplays)
                AddDisplays(shown, options.readDisplays(engine.GetScene()), input.Toggles());
            painter.Draw(shown, pointers, now);
            if (shoot && !window->SavePng(options.screenshotPath, error)) {
                std::fprintf(stderr, "%s\n", error.c_str());
                exitCode = 1;
            }
            window->Present();
        });
        ++clock.frames;
        clock.realSeconds += delta;
        if (shoot) break;
        if (!capture) {
            const double wait = pacer.WaitAfterFrame(Now(), application.TargetFrameRate());
            if (wait > 0) SDL_Delay(Uint32(wait * 1000.0));
        }
    }
    return exitCode;
}

}  // namespace frontend
