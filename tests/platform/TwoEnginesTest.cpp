// Two engines alive in one process (a test beside a game, two sessions of the runner) share no
// state of their own: each scene has its own main camera, references and routines of one never
// reach into the other, and one may end while the other goes on.
#include <gtest/gtest.h>

#include <memory>

#include "platform/prefs/MemoryPreferences.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/Engine.h"

using namespace platform;

namespace {

/// Counts the steps of a routine that waits a tenth of a second of its engine's game time.
class Pulse : public ComponentOf<Pulse> {
  public:
    const char* TypeName() const override { return "Pulse"; }
    int beats = 0;
    Ref<GameObject> partner;
    void BeforeFirstFrame() override { StartRoutine(Beat()); }
    Routine Beat() {
        for (;;) {
            co_await WaitSeconds(0.1f);
            ++beats;
        }
    }
};

struct World {
    MemoryLog log;
    RecordingApplication application;
    RecordingUrlOpener urlOpener;
    RecordingAudio audio;
    MemoryPreferences preferences;
    Engine engine{{log, application, urlOpener, audio, preferences}, 99};
    Camera* camera = nullptr;
    Pulse* pulse = nullptr;

    World() {
        engine.RegisterScene(0, "world", [this](Scene& s) {
            camera = &s.CreateObject("Main Camera").AddComponent<Camera>();
            GameObject& o = s.CreateObject("pulse");
            pulse = &o.AddComponent<Pulse>();
            pulse->partner = &s.CreateObject("partner");
        });
        engine.LoadScene(0);
    }
};

TEST(TwoEngines, EachSceneHasItsOwnCameraReferencesAndRoutines) {
    auto first = std::make_unique<World>();
    World second;
    EXPECT_EQ(Camera::Main(first->engine.GetScene()), first->camera);
    EXPECT_EQ(Camera::Main(second.engine.GetScene()), second.camera) << "not the first one's";
    EXPECT_NE(first->pulse->GetInstanceId(), second.pulse->GetInstanceId());

    second.engine.SetTimeScale(0);
    for (int i = 0; i < 60; ++i) {
        first->engine.RunFrame(1.0f / 60);
        second.engine.RunFrame(1.0f / 60);
    }
    EXPECT_GE(first->pulse->beats, 9);
    EXPECT_EQ(second.pulse->beats, 0) << "routines wait on their own engine's clock";

    // The first engine ends; the second keeps its objects, references and camera.
    first.reset();
    second.engine.SetTimeScale(1);
    for (int i = 0; i < 30; ++i)
        second.engine.RunFrame(1.0f / 60);
    EXPECT_GE(second.pulse->beats, 4);
    ASSERT_NE(second.pulse->partner.Get(), nullptr);
    EXPECT_EQ(second.pulse->partner->name, "partner");
    EXPECT_EQ(Camera::Main(second.engine.GetScene()), second.camera);
}

}  // namespace
