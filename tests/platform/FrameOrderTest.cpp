#include <gtest/gtest.h>

#include "platform/physics/TriggerVolume.h"
#include "support/EngineFixture.h"

using namespace platform;
using testing_support::EngineFixture;
using testing_support::Journal;

namespace {

/// Writes every callback it gets; one routine waits on game time, one on the end of frames.
class OrderProbe : public ComponentOf<OrderProbe> {
  public:
    const char* TypeName() const override { return "OrderProbe"; }
    void BeforeFirstFrame() override {
        Journal().push_back("start");
        StartRoutine(Timed());
        StartRoutine(EndOfFrame());
    }
    void FrameTick() override { Journal().push_back("tick"); }
    void LateTick() override { Journal().push_back("late"); }
    void ContactBegin(TriggerVolume&) override { Journal().push_back("contact"); }
    void ContactStay(TriggerVolume&) override { Journal().push_back("contact"); }
    Routine Timed() {
        for (;;) {
            co_await WaitSeconds(0.01f);
            Journal().push_back("resume");
        }
    }
    Routine EndOfFrame() {
        for (;;) {
            co_await WaitEndOfFrame();
            Journal().push_back("end of frame");
        }
    }
};

class FrameOrderTest : public EngineFixture {};

TEST_F(FrameOrderTest, OneFrameRunsItsPhasesInTheWrittenOrder) {
    Journal().clear();
    Load([](Scene& s) {
        GameObject& a = s.CreateObject("a");
        a.AddComponent<TriggerVolume>(1.0f);
        a.AddComponent<OrderProbe>();
        s.CreateObject("b").AddComponent<TriggerVolume>(1.0f);
    });
    auto draw = [] { Journal().push_back("draw"); };
    engine.RunFrame(Time::kFixedDeltaTime, draw);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"start", "contact", "tick", "late", "draw",
                                                   "end of frame"}));
    Journal().clear();
    engine.RunFrame(Time::kFixedDeltaTime, draw);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"contact", "tick", "resume", "late", "draw",
                                                   "end of frame"}));
    Journal().clear();
    engine.SetTimeScale(0);
    engine.RunFrame(Time::kFixedDeltaTime, draw);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"tick", "late", "draw", "end of frame"}))
        << "frozen: no physics step and no game-time resume, but frames still run";
}

/// Hands work over to the end of the tick phase, as a batch of snakes does.
class Deferrer : public ComponentOf<Deferrer> {
  public:
    const char* TypeName() const override { return "Deferrer"; }
    void FrameTick() override {
        Journal().push_back("tick " + gameObject().name);
        Scene& scene = GetScene();
        scene.AfterFrameTicks(&scene, [&scene] {
            Journal().push_back("batch");
            // Handed over while the batch runs: waits for the next frame.
            static const int lateKey = 0;
            scene.AfterFrameTicks(&lateKey, [] { Journal().push_back("late work"); });
        });
    }
};

TEST_F(FrameOrderTest, WorkHandedOverInTicksRunsOnceAfterAllTicksBeforeRoutines) {
    Load([](Scene& s) {
        s.CreateObject("a").AddComponent<Deferrer>();
        s.CreateObject("b").AddComponent<Deferrer>();
        s.CreateObject("c").AddComponent<OrderProbe>();
    });
    engine.RunFrame(Time::kFixedDeltaTime);
    Journal().clear();
    engine.RunFrame(Time::kFixedDeltaTime);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"tick a", "tick b", "tick", "late work", "batch",
                                                   "resume", "late", "end of frame"}));
}

}  // namespace
