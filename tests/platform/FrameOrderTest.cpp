#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/physics/TriggerWorld.h"
#include "platform/scene/TriggerVolume.h"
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

/// Ticks into the journal; sleeps from its start when asked to, and can be woken.
class Sleeper : public ComponentOf<Sleeper> {
  public:
    const char* TypeName() const override { return "Sleeper"; }
    bool sleeps = false;
    void BeforeFirstFrame() override {
        if (sleeps) SleepFrameTicks();
    }
    void FrameTick() override {
        Journal().push_back("tick " + gameObject().name);
        if (onTick) onTick();
    }
    void Wake() { WakeFrameTicks(); }
    void Sleep() { SleepFrameTicks(); }
    std::function<void()> onTick;
};

TEST_F(FrameOrderTest, SleepersAreSkippedAndWakeAtTheirOwnPlaceInTheOrder) {
    std::vector<Sleeper*> all;
    Load([&all](Scene& s) {
        for (const char* name : {"a", "b", "c", "d"}) {
            Sleeper& z = s.CreateObject(name).AddComponent<Sleeper>();
            z.sleeps = name[0] == 'b' || name[0] == 'd';
            all.push_back(&z);
        }
    });
    engine.RunFrame(Time::kFixedDeltaTime);
    Journal().clear();
    engine.RunFrame(Time::kFixedDeltaTime);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"tick a", "tick c"}));
    // Woken before the ticks: in this frame, in its place.
    Scene& s = scene();
    Sleeper* d = all[3];
    s.BeforeFrameTicks(&s, [d] { d->Wake(); });
    Journal().clear();
    engine.RunFrame(Time::kFixedDeltaTime);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"tick a", "tick c", "tick d"}));
    // Its neighbours gone and swept, the list closes up and the sleeper still wakes in place.
    s.Destroy(all[0]->gameObject());
    s.Destroy(all[2]->gameObject());
    engine.RunFrame(Time::kFixedDeltaTime);
    all[1]->Wake();
    Journal().clear();
    engine.RunFrame(Time::kFixedDeltaTime);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"tick b", "tick d"}));
}

/// A part with nothing to run: it pads an object out to many components.
class Filler : public ComponentOf<Filler> {
  public:
    const char* TypeName() const override { return "Filler"; }
};

/// Ticks into the journal under its own label; destroys its object in its tick when asked.
class Reaper : public ComponentOf<Reaper> {
  public:
    const char* TypeName() const override { return "Reaper"; }
    std::string label;
    bool destroysOwnObject = false;
    void FrameTick() override {
        Journal().push_back(label);
        if (destroysOwnObject) GetScene().Destroy(gameObject());
    }
};

TEST_F(FrameOrderTest, ADestroyedObjectStopsEveryTickerItHoldsWhereverItSits) {
    // Tickers at these places among an object's components (the transform is the first),
    // destroyed by the first of them in its own tick, or from outside between frames.
    struct Case {
        std::vector<size_t> tickers;
        size_t components;
        bool inItsTick;
    };
    const Case cases[] = {
        {{1}, 2, true},   {{1}, 2, false},     {{2, 5}, 7, true},    {{3}, 20, true},
        {{17}, 20, true}, {{1, 18}, 20, true}, {{15, 16}, 18, true}, {{14, 15, 19}, 20, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.tickers) + " of " + std::to_string(c.components) +
                     (c.inItsTick ? ", in its tick" : ", from outside"));
        std::vector<Reaper*> reapers;
        GameObject* doomed = nullptr;
        Load([&](Scene& s) {
            s.CreateObject("before").AddComponent<Reaper>().label = "before";
            doomed = &s.CreateObject("doomed");
            for (size_t i = 1; i < c.components; ++i) {
                if (std::find(c.tickers.begin(), c.tickers.end(), i) == c.tickers.end()) {
                    doomed->AddComponent<Filler>();
                    continue;
                }
                Reaper& r = doomed->AddComponent<Reaper>();
                r.label = "doomed " + std::to_string(i);
                reapers.push_back(&r);
            }
            s.CreateObject("after").AddComponent<Reaper>().label = "after";
        });
        engine.RunFrame(Time::kFixedDeltaTime);
        std::vector<std::string> all{"before"};
        for (const Reaper* r : reapers)
            all.push_back(r->label);
        all.push_back("after");
        Journal().clear();
        engine.RunFrame(Time::kFixedDeltaTime);
        ASSERT_EQ(Journal(), all);
        if (c.inItsTick)
            reapers.front()->destroysOwnObject = true;
        else
            scene().Destroy(*doomed);
        Journal().clear();
        engine.RunFrame(Time::kFixedDeltaTime);
        const std::vector<std::string> once{"before", reapers.front()->label, "after"};
        EXPECT_EQ(Journal(), c.inItsTick ? once : (std::vector<std::string>{"before", "after"}));
        Journal().clear();
        engine.RunFrame(Time::kFixedDeltaTime);
        EXPECT_EQ(Journal(), (std::vector<std::string>{"before", "after"}));
    }
}

TEST_F(FrameOrderTest, AwakeTickersAmongManySleepersTickInOrderAndChangesByEarlierTicksHold) {
    // Long runs of sleepers between the awake ones (skipped a word of marks at a time), an
    // awake one inside a word, and a tail shorter than a word.
    constexpr int kTickers = 53;
    const std::set<int> awake = {0, 7, 8, 31, 40, 52};
    std::vector<Sleeper*> all;
    Load([&](Scene& s) {
        for (int i = 0; i < kTickers; ++i) {
            Sleeper& z = s.CreateObject(std::to_string(i)).AddComponent<Sleeper>();
            z.sleeps = !awake.contains(i);
            all.push_back(&z);
        }
    });
    engine.RunFrame(Time::kFixedDeltaTime);
    Journal().clear();
    engine.RunFrame(Time::kFixedDeltaTime);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"tick 0", "tick 7", "tick 8", "tick 31",
                                                   "tick 40", "tick 52"}));
    // The first wakes one in its own word, one words away and one in the tail; the one at 8
    // wakes the next after itself and puts 31 to sleep before its turn. All hold in this frame.
    all[0]->onTick = [&] {
        for (int i : {3, 37, 50})
            all[size_t(i)]->Wake();
    };
    all[8]->onTick = [&] {
        all[9]->Wake();
        all[31]->Sleep();
    };
    Journal().clear();
    engine.RunFrame(Time::kFixedDeltaTime);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"tick 0", "tick 3", "tick 7", "tick 8", "tick 9",
                                                   "tick 37", "tick 40", "tick 50", "tick 52"}));
}

/// Counts its ticks and contacts.
class Counter : public ComponentOf<Counter> {
  public:
    const char* TypeName() const override { return "Counter"; }
    void FrameTick() override { ++ticks; }
    void ContactBegin(TriggerVolume&) override { ++begins; }
    int ticks = 0, begins = 0;
};

/// Game code that reaches for the engine's own phases: from its tick it destroys a ticker and
/// asks for a whole frame, or from its contact it asks for a physics step.
class Meddler : public ComponentOf<Meddler> {
  public:
    const char* TypeName() const override { return "Meddler"; }
    enum class Mode { FrameInTick, StepInContact };
    Mode mode = Mode::FrameInTick;
    GameObject* victim = nullptr;
    void FrameTick() override {
        if (mode != Mode::FrameInTick) return;
        if (victim) GetScene().Destroy(*std::exchange(victim, nullptr));
        GetEngine().RunFrame(Time::kFixedDeltaTime);
    }
    void ContactBegin(TriggerVolume&) override {
        if (mode == Mode::StepInContact) GetEngine().Physics().Step();
    }
};

class SceneLockTest : public EngineFixture {
  protected:
    /// A meddler first in tick order, touching a counter; a victim and five more counters.
    void Build(Meddler::Mode mode) {
        Load([this, mode](Scene& s) {
            GameObject& m = s.CreateObject("meddler");
            m.AddComponent<TriggerVolume>(1.0f);
            meddler = &m.AddComponent<Meddler>();
            meddler->mode = mode;
            GameObject& victim = s.CreateObject("victim");
            victim.AddComponent<Counter>();
            meddler->victim = &victim;
            for (int i = 0; i < 5; ++i) {
                GameObject& o = s.CreateObject("counter");
                counters.push_back(&o.AddComponent<Counter>());
            }
            counters.front()->gameObject().AddComponent<TriggerVolume>(1.0f);
        });
    }
    Meddler* meddler = nullptr;
    std::vector<Counter*> counters;
};

TEST_F(SceneLockTest, GameCodeCannotRunTheEnginesPhasesInsideAFrame) {
    struct Case {
        Meddler::Mode mode;
        const char* message;
    } cases[] = {{Meddler::Mode::FrameInTick, "a frame was asked for inside a frame"},
                 {Meddler::Mode::StepInContact, "trigger step was asked for"}};
    for (const Case& c : cases) {
        counters.clear();
        Build(c.mode);
#ifdef NDEBUG
        // Refused and logged; the running frame goes on as if nothing was asked.
        Frames(3);
        for (const Counter* counter : counters)
            EXPECT_EQ(counter->ticks, 3) << "ticked once a frame";
        EXPECT_EQ(counters.front()->begins, 1) << "one contact, delivered once";
        if (c.mode == Meddler::Mode::FrameInTick) {
            EXPECT_TRUE(log.Contains("frame refused"));
        }
        (void)c.message;
#else
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        EXPECT_DEATH(Frames(3), c.message) << "debug builds stop at the fault";
#endif
    }
}

}  // namespace
