#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/ads/SimulatedAds.h"
#include "platform/prefs/MemoryPreferences.h"
#include "platform/scene/Engine.h"

namespace testing_support {

/// An engine with recording services and one scene built by the test.
class EngineFixture : public ::testing::Test {
  protected:
    explicit EngineFixture(platform::ads::SimulatedAdsConfig adsConfig = {})
        : ads(adsConfig),
          engine({log, application, urlOpener, audio, preferences, &adServices}, 1234) {}

    /// Registers `build` as scene 0 and loads it.
    void Load(std::function<void(platform::Scene&)> build) {
        engine.RegisterScene(0, "test", std::move(build));
        engine.LoadScene(0);
    }
    void Frames(int count, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < count; ++i)
            engine.RunFrame(dt);
    }
    platform::Scene& scene() { return engine.GetScene(); }

    platform::MemoryLog log;
    platform::RecordingApplication application;
    platform::RecordingUrlOpener urlOpener;
    platform::RecordingAudio audio;
    platform::MemoryPreferences preferences;
    /// By default on a clock that stands still until a test moves it (`ads.Settle`).
    platform::ads::SimulatedAds ads;
    platform::ads::AdServices adServices = ads.Services();
    platform::Engine engine;
};

/// A shared journal that probe components write their callbacks into.
inline std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

}  // namespace testing_support
