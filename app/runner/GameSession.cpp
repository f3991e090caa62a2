/*
 * Assembles a windowless game: recording services, simulated advertising and a store are made
 * first, then the engine that is given them, and last the scene is registered and loaded.
 */
#include "app/runner/GameSession.h"

#include "platform/prefs/MemoryPreferences.h"
#include "scene/Scenes.h"

namespace app {

platform::ads::SimulatedAdsConfig HeadlessAdsConfig(AdAvailability ads) {
    platform::ads::SimulatedAdsConfig config;
    config.primaryHasVideo = ads.primaryLoaded;
    config.fallbackHasVideo = ads.fallbackReady;
    config.videoSeconds = 0;
    // On a manual clock the services follow the run's own time, not real time, so a slow machine
    // gives the same result.
    config.clock = platform::ads::ServiceThread::Clock::Manual;
    return config;
}

GameSession::GameSession(uint64_t seed, float arenaScale,
                         std::unique_ptr<platform::IPreferences> preferences, AdAvailability ads,
                         bool defaultTuning)
    : preferences_(preferences ? std::move(preferences)
                               : std::make_unique<platform::MemoryPreferences>()),
      ads_(HeadlessAdsConfig(ads)),
      adServices_(ads_.Services()) {
    // Dereferencing the store is valid here because a null argument was replaced by a store in
    // memory above.
    engine_ = std::make_unique<platform::Engine>(
        platform::EngineServices{log_, application_, urlOpener_, audio_, *preferences_,
                                 &adServices_},
        seed);
    // Registration has to come first: LoadScene looks the scene up by its name.
    scene::RegisterScenes(*engine_, {arenaScale, defaultTuning});
    engine_->LoadScene(scene::kArenaScene);
}

platform::OpenedPreferences OpenRunPreferences(const Options& options, platform::ILog& log) {
    if (options.prefsPath.empty()) return {std::make_unique<platform::MemoryPreferences>(), {}};
    return platform::OpenPreferencesAt(options.prefsPath, platform::StorePlace::Named, log);
}

}  // namespace app
