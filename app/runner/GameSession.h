#pragma once

#include <memory>

#include "app/runner/CommandLine.h"
#include "platform/ads/SimulatedAds.h"
#include "platform/prefs/Preferences.h"
#include "platform/scene/Engine.h"
#include "platform/services/Application.h"
#include "platform/services/Log.h"

namespace app {

/// The game's engine with the services of a run without a window (the headless runner, the
/// benchmarks, end-to-end tests): the scene registered and loaded, ready to run frames.
class GameSession {
  public:
    /// `preferences` may be null: then a store in memory that nothing else sees.
    /// The advertising services run on the session's own clock: `SettleAds` moves it.
    /// `defaultTuning` builds the scene with the components' own defaults where the shipped
    /// scene sets values of its own (see scene::SceneOptions).
    GameSession(uint64_t seed, float arenaScale,
                std::unique_ptr<platform::IPreferences> preferences, AdAvailability ads = {},
                bool defaultTuning = false);

    platform::Engine& Engine() { return *engine_; }
    platform::MemoryLog& Log() { return log_; }
    platform::RecordingApplication& Application() { return application_; }
    platform::ads::SimulatedAds& Ads() { return ads_; }
    /// Moves the services' clock to `runTime` and returns once every notification due by then
    /// has been handled, so the next frame sees the same store in every run.
    void SettleAds(double runTime) { ads_.Settle(runTime); }

  private:
    platform::MemoryLog log_;
    platform::RecordingApplication application_;
    platform::RecordingUrlOpener urlOpener_;
    platform::RecordingAudio audio_;
    std::unique_ptr<platform::IPreferences> preferences_;
    platform::ads::SimulatedAds ads_;  // outlives the engine, whose broker it calls back
    platform::ads::AdServices adServices_;
    std::unique_ptr<platform::Engine> engine_;
};

/// The store a run uses: the file named by --prefs, else (headless) one in memory, so that a
/// test or a replay never touches the player's own store. No store, and a refusal, when the
/// named path cannot hold one (a folder, another file of the player's).
platform::OpenedPreferences OpenRunPreferences(const Options& options, platform::ILog& log);

/// The simulated services as a run without a window has them: on a clock that the run moves,
/// each video on show until the script ends it.
platform::ads::SimulatedAdsConfig HeadlessAdsConfig(AdAvailability ads);

}  // namespace app
