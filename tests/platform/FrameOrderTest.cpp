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

}  // namespace
