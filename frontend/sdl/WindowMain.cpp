#include "frontend/sdl/WindowMain.h"

#include <SDL.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>

#include "control/Controls.h"
#include "frontend/core/DrawList.h"
#include "frontend/core/FramePacing.h"
#include "frontend/core/InputFeed.h"
#include "frontend/core/PointerRouter.h"
#include "frontend/sdl/SdlAudio.h"
#include "frontend/sdl/SdlHouseAd.h"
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
bool Apply(const app::ScriptAction& action, platform::Engine& engine, platform::ILog& log,
           platform::ads::SimulatedAds& ads) {
    switch (app::ApplyAction(action, engine, log, &ads)) {
        case app::AfterAction::Continue:
            return true;
        case app::AfterAction::Report:
            log.Warning("script line " + std::to_string(action.line) +
                        ": report: snapshots are written by --headless runs only");
            return true;
        case app::AfterAction::Quit:
            return false;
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
// unless it names a file, so it never touches the player's progress. Null when --prefs names
// a file of the player's that is not a store (the message is on standard error); a folder or a
// device there gives a message and a store in memory.
std::unique_ptr<platform::IPreferences> OpenWindowPreferences(const WindowOptions& options,
                                                              bool capture, platform::ILog& log) {
    if (options.prefsPath.empty()) {
        if (capture) return std::make_unique<platform::MemoryPreferences>();
        return platform::OpenPlayerPreferences("", log);
    }
    platform::OpenedPreferences opened =
        platform::OpenPreferencesAt(options.prefsPath, platform::StorePlace::Named, log);
    if (opened.store) return std::move(opened.store);
    if (!opened.notAFile) {
        std::fprintf(stderr, "snake-arena: %s\n", opened.refusal.c_str());
        return nullptr;
    }
    log.Error(opened.refusal + "; the game runs on a store in memory and nothing will persist");
    return std::make_unique<platform::MemoryPreferences>();
}

// The screenshot is drawn into a file of its own beside the target and takes the target's
// name only once it is complete, so a run that fails (no display, a crash) leaves whatever
// was at the target as it was. Made before anything runs: a folder that cannot take it is bad
// input.
class PendingScreenshot {
  public:
    explicit PendingScreenshot(std::string target) : target_(std::move(target)) {}
    PendingScreenshot(const PendingScreenshot&) = delete;
    ~PendingScreenshot() {
        if (!temp_.empty()) std::remove(temp_.c_str());
    }
    bool Create() {
        std::string pattern = target_ + ".partial-XXXXXX";
        const int fd = mkstemp(pattern.data());
        if (fd < 0) return false;
        // A picture for anyone to look at, as a file made by name would be, not mkstemp's 0600.
        const mode_t mask = umask(0);
        umask(mask);
        fchmod(fd, 0666 & ~mask);
        close(fd);
        temp_ = pattern;
        return true;
    }
    const std::string& TempPath() const { return temp_; }
    bool Commit(std::string& error) {
        if (std::rename(temp_.c_str(), target_.c_str()) != 0) {
            error = "snake-arena: " + target_ +
                    ": cannot write the screenshot: " + std::strerror(errno);
            return false;
        }
        temp_.clear();
        return true;
    }

  private:
    std::string target_;
    std::string temp_;
};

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
    PendingScreenshot screenshot(options.screenshotPath);
    if (capture && !screenshot.Create()) {
        std::fprintf(stderr, "snake-arena: %s: cannot write the screenshot: %s\n",
                     options.screenshotPath.c_str(), std::strerror(errno));
        return 2;
    }
    platform::StderrLog log;
    std::unique_ptr<platform::IPreferences> preferences =
        OpenWindowPreferences(options, capture, log);
    if (!preferences) return 2;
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

    log.Info("window: " + std::string(SDL_GetCurrentVideoDriver()) + ", " + window->RendererName() +
             (window->Vsync() ? " with vsync" : " without vsync"));
    WindowApplication application;
    SdlUrlOpener urlOpener(log, capture);
    SdlAudio audio(log);
    uint64_t seed = options.seed;
    if (!capture && !options.seedGiven)  // a player's game differs every time
        seed = SDL_GetPerformanceCounter() ^ uint64_t(std::time(nullptr));
    platform::ads::SimulatedAds ads(
        WindowAdsConfig(options.primaryAdLoaded, options.fallbackAdReady, capture));
    const platform::ads::AdServices adServices = ads.Services();
    SdlHouseAd houseAd(ads, audio);
    platform::Engine engine({log, application, urlOpener, audio, *preferences, &adServices}, seed);
    registerScenes(engine);
    engine.LoadScene(firstScene);

    PointerRouter pointers;
    SdlInput input(pointers, [&text](uint32_t code) { return text->Draws(code); });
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
        houseAd.Update();
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_QUIT) running = false;
            if (capture || houseAd.Handle(event, window->PixelsPerPoint())) continue;
            input.Handle(event, shown, window->PixelsPerPoint());
        }
        for (const app::ScriptAction& action : player.Due(clock.Seconds()))
            if (running && !Apply(action, engine, log, ads)) running = false;
        if (!running || application.QuitRequested()) break;

        if (!capture) {
            pointers.Refresh();
            // The game hears nothing of the player while a video covers it.
            feed.Apply(houseAd.Showing() ? LiveControls{} : input.Live(), engine.GetInput());
            input.SyncTextInput(shown, window->PixelsPerPoint());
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
            if (!houseAd.Draw(painter, pointers, float(width), float(height), now))
                painter.Draw(shown, pointers, now);
            if (shoot &&
                !(window->SavePng(screenshot.TempPath(), error) && screenshot.Commit(error))) {
                std::fprintf(stderr, "%s\n", error.c_str());
                exitCode = 1;
            }
            window->Present();
        });
        ++clock.frames;
        clock.realSeconds += delta;
        // A screenshot run's services go by its own clock: what is due has been handled
        // before the next frame, so the same run always shows the same picture.
        if (capture) ads.Settle(clock.Seconds());
        if (shoot) break;
        if (!capture) {
            const double wait = pacer.WaitAfterFrame(Now(), application.TargetFrameRate());
            if (wait > 0) SDL_Delay(Uint32(wait * 1000.0));
        }
    }
    return exitCode;
}

}  // namespace frontend
