#include "app/runner/GameSession.h"

#include "platform/prefs/MemoryPreferences.h"
#include "scene/Scenes.h"

namespace app {

GameSession::GameSession(uint64_t seed, float arenaScale,
                         std::unique_ptr<platform::IPreferences> preferences)
    : preferences_(preferences ? std::move(preferences)
                               : std::make_unique<platform::MemoryPreferences>()) {
    engine_ = std::make_unique<platform::Engine>(
        platform::EngineServices{log_, application_, urlOpener_, audio_, *preferences_}, seed);
    scene::RegisterScenes(*engine_, {arenaScale});
    engine_->LoadScene(scene::kArenaScene);
}

platform::OpenedPreferences OpenRunPreferences(const Options& options, platform::ILog& log) {
    if (options.prefsPath.empty()) return {std::make_unique<platform::MemoryPreferences>(), {}};
    return platform::OpenPreferencesAt(options.prefsPath, platform::StorePlace::Named, log);
}

}  // namespace app
