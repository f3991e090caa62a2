/*
 * Checks when routines, coroutines started on a component, run their steps and when they end. The
 * fixture loads one object whose component writes each step into a list, runs a frame to get past
 * the start-up and clears the list. A test then starts a routine, runs a known number of frames of
 * 1/60 s and compares the list, which shows both the frame of a step and its order within the
 * frame.
 */
#include <gtest/gtest.h>

#include "platform/scene/Engine.h"
#include "support/EngineFixture.h"

using namespace platform;
using testing_support::EngineFixture;
using testing_support::Journal;

namespace {

class Ticker : public ComponentOf<Ticker> {
  public:
    const char* TypeName() const override { return "Ticker"; }
    std::vector<std::string> steps;
    uint64_t frameAtStep = 0;

    // Writes before it waits, so step0 belongs to the start and "done" follows the last wait: with
    // 0.25 s and a count of 2, step1 comes at 0.25 s and "done" at 0.5 s.
    Routine EverySeconds(float seconds, int count) {
        for (int i = 0; i < count; ++i) {
            steps.push_back("step" + std::to_string(i));
            co_await WaitSeconds(seconds);
        }
        steps.push_back("done");
    }
    Routine AtEndOfFrame() {
        for (;;) {
            steps.push_back("eof" + std::to_string(GetTime().frameCount));
            co_await WaitEndOfFrame();
        }
    }
    // Writes to the journal and not to steps, since the test reads the result after the component
    // is gone.
    Routine DestroysItself() {
        co_await WaitSeconds(0.1f);
        GetScene().Destroy(gameObject());
        Journal().push_back("after destroy");  // still runs to the next wait, safely
        co_await WaitSeconds(0.1f);
        Journal().push_back("never");
    }
    // Waits of both kinds in turn; each step names the frame it ran in.
    Routine ChangesItsWait() {
        steps.push_back("a" + std::to_string(GetTime().frameCount));
        co_await WaitEndOfFrame();
        steps.push_back("b" + std::to_string(GetTime().frameCount));
        co_await WaitSeconds(0.05f);
        steps.push_back("c" + std::to_string(GetTime().frameCount));
        co_await WaitEndOfFrame();
        steps.push_back("d" + std::to_string(GetTime().frameCount));
    }
    // Shares the list with the routines, so a test can tell on which side of the late ticks one
    // was resumed.
    void LateTick() override { steps.push_back("late"); }
};

class RoutineTest : public EngineFixture {
  protected:
    void SetUp() override {
        Load([this](Scene& s) { ticker = &s.CreateObject("t").AddComponent<Ticker>(); });
        Frames(1);
        ticker->steps.clear();
    }
    Ticker* ticker = nullptr;
};

TEST_F(RoutineTest, FirstStepRunsBeforeStartReturns) {
    ticker->StartRoutine(ticker->EverySeconds(1.0f, 3));
    EXPECT_EQ(ticker->steps, (std::vector<std::string>{"step0"}));
}

TEST_F(RoutineTest, SecondsAreGameTimeAndStandStillAtTimeScaleZero) {
    ticker->StartRoutine(ticker->EverySeconds(0.25f, 2));
    ticker->steps.clear();
    Frames(14);  // 14/60 s < 0.25 s
    EXPECT_TRUE(std::find(ticker->steps.begin(), ticker->steps.end(), "step1") ==
                ticker->steps.end());
    Frames(1);  // 15/60 s = 0.25 s exactly
    EXPECT_NE(std::find(ticker->steps.begin(), ticker->steps.end(), "step1"), ticker->steps.end());

    engine.SetTimeScale(0);
    ticker->steps.clear();
    // Ten seconds' worth of frames, far past the 0.25 s still to wait, had game time moved.
    Frames(600);
    EXPECT_EQ(std::count(ticker->steps.begin(), ticker->steps.end(), "done"), 0);
    EXPECT_EQ(std::count(ticker->steps.begin(), ticker->steps.end(), "late"), 600)
        << "frames keep running at time scale 0";
    engine.SetTimeScale(1);
    // The second wait began on the fifteenth frame and still needs its full 15 frames; one is to
    // spare.
    Frames(16);
    EXPECT_EQ(std::count(ticker->steps.begin(), ticker->steps.end(), "done"), 1);
}

TEST_F(RoutineTest, EndOfFrameResumesAfterLateTicks) {
    ticker->StartRoutine(ticker->AtEndOfFrame());
    ticker->steps.clear();
    Frames(2);
    const uint64_t f = engine.GetTime().frameCount;
    EXPECT_EQ(ticker->steps, (std::vector<std::string>{"late", "eof" + std::to_string(f - 1),
                                                       "late", "eof" + std::to_string(f)}));
}

TEST_F(RoutineTest, EachResumptionFollowsTheWaitLastAskedForAndAReusedSlotKeepsNone) {
    const auto frame = [this](int ahead) {
        return std::to_string(engine.GetTime().frameCount + uint64_t(ahead));
    };
    // With N the current frame, b comes at the end of N+1; 0.05 s is 3 frames, so c falls in N+4,
    // and d shares that frame because its end is still to come when c runs.
    const std::string a = "a" + frame(0), b = "b" + frame(1), c = "c" + frame(4),
                      d = "d" + frame(4);
    ticker->StartRoutine(ticker->ChangesItsWait());
    Frames(6);
    std::erase(ticker->steps, "late");
    EXPECT_EQ(ticker->steps, (std::vector<std::string>{a, b, c, d}));

    // A routine stopped while it waits for the end of the frame gives its slot to the next one
    // started, which waits on game time and is not resumed at the end of this frame.
    const RoutineId stopped = ticker->StartRoutine(ticker->AtEndOfFrame());
    engine.Routines().Stop(stopped);
    const RoutineId next = ticker->StartRoutine(ticker->EverySeconds(1.0f, 1));
    // Without the reuse the check below would prove nothing about what a slot keeps.
    EXPECT_EQ(next.slot, stopped.slot);
    ticker->steps.clear();
    // Two frames are far short of the 1 s wait, so an entry other than the late ticks would come
    // from the old wait.
    Frames(2);
    EXPECT_EQ(ticker->steps, (std::vector<std::string>{"late", "late"}));
}

TEST_F(RoutineTest, RoutineEndsWhenObjectIsMadeInactiveOrDestroyed) {
    RoutineId id = ticker->StartRoutine(ticker->EverySeconds(0.1f, 100));
    EXPECT_TRUE(engine.Routines().IsRunning(id));
    ticker->gameObject().SetActive(false);
    EXPECT_FALSE(engine.Routines().IsRunning(id));
    ticker->gameObject().SetActive(true);
    ticker->steps.clear();
    Frames(30);
    EXPECT_TRUE(ticker->steps.empty() || std::find(ticker->steps.begin(), ticker->steps.end(),
                                                   "step1") == ticker->steps.end())
        << "a stopped routine does not come back with its object";

    Journal().clear();
    // Taken before the destruction, after which the plain pointer must not be used.
    Ref<Ticker> ref(ticker);
    ticker->StartRoutine(ticker->DestroysItself());
    Frames(30);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"after destroy"}));
    EXPECT_FALSE(ref) << "the destroyed component reads as empty";
    EXPECT_EQ(engine.Routines().ActiveCount(), 0u);
}

TEST_F(RoutineTest, RoutineCannotStartOnAnInactiveObject) {
    ticker->gameObject().SetActive(false);
    RoutineId id = ticker->StartRoutine(ticker->EverySeconds(0.1f, 3));
    EXPECT_FALSE(id);
    // A refused routine does not run even up to its first wait.
    EXPECT_TRUE(ticker->steps.empty());
    EXPECT_TRUE(log.Contains("not live"));
}

}  // namespace
