#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/physics/TriggerWorld.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Tags.h"
#include "platform/scene/Template.h"
#include "platform/scene/TriggerVolume.h"
#include "support/Destroyer.h"
#include "support/EngineFixture.h"

using namespace platform;
using testing_support::Destroyer;
using testing_support::EngineFixture;

namespace {

class ContactLog : public ComponentOf<ContactLog> {
  public:
    const char* TypeName() const override { return "ContactLog"; }
    std::vector<std::string> events;
    void ContactBegin(TriggerVolume& other) override {
        events.push_back("begin " + other.gameObject().name);
    }
    void ContactStay(TriggerVolume& other) override {
        events.push_back("stay " + other.gameObject().name);
    }
    void ContactEnd(TriggerVolume& other) override {
        events.push_back("end " + other.gameObject().name);
    }
};

/// Two objects with unit volumes; `a` listens, `b` does not.
class SceneTriggerTest : public EngineFixture {
  protected:
    void SetUp() override {
        Load([this](Scene& s) {
            a = &s.CreateObject("a");
            a->AddComponent<TriggerVolume>(1.0f);
            contacts = &a->AddComponent<ContactLog>();
            b = &s.CreateObject("b");
            b->AddComponent<TriggerVolume>(1.0f);
            b->transform().SetPosition({10, 0, 0});
        });
    }
    /// One physics step per call (0.02 s of game time in one frame).
    std::vector<std::string> Step() {
        contacts->events.clear();
        engine.RunFrame(Time::kFixedDeltaTime);
        return contacts->events;
    }
    using Events = std::vector<std::string>;
    GameObject* a = nullptr;
    GameObject* b = nullptr;
    ContactLog* contacts = nullptr;
};

TEST_F(SceneTriggerTest, BeginThenStayThenEnd) {
    EXPECT_EQ(Step(), Events{});
    b->transform().SetPosition({1.5f, 0, 0});
    EXPECT_EQ(Step(), Events{"begin b"});
    EXPECT_EQ(Step(), Events{"stay b"});
    EXPECT_EQ(Step(), Events{"stay b"});
    b->transform().SetPosition({2.5f, 0, 0});
    EXPECT_EQ(Step(), Events{"end b"});
    EXPECT_EQ(Step(), Events{});
}

TEST_F(SceneTriggerTest, RadiusGrowsWithWorldScale) {
    b->transform().SetPosition({2.5f, 0, 0});
    EXPECT_EQ(Step(), Events{});
    b->transform().SetLocalScale({2, 2, 2});
    EXPECT_EQ(Step(), Events{"begin b"});
}

TEST_F(SceneTriggerTest, SwitchedOffEndsAndSwitchedOnWhileOverlappingBeginsAgain) {
    b->transform().SetPosition({1, 0, 0});
    EXPECT_EQ(Step(), Events{"begin b"});
    b->GetComponent<TriggerVolume>()->SetEnabled(false);
    EXPECT_EQ(Step(), Events{"end b"});
    EXPECT_EQ(Step(), Events{});
    b->GetComponent<TriggerVolume>()->SetEnabled(true);
    EXPECT_EQ(Step(), Events{"begin b"});
}

TEST_F(SceneTriggerTest, InactiveObjectsDoNotTouch) {
    b->SetActive(false);
    b->transform().SetPosition({1, 0, 0});
    EXPECT_EQ(Step(), Events{});
    b->SetActive(true);
    EXPECT_EQ(Step(), Events{"begin b"});
    a->SetActive(false);
    EXPECT_EQ(Step(), Events{}) << "an inactive object gets no callbacks";
    a->SetActive(true);
    EXPECT_EQ(Step(), Events{"begin b"});
}

TEST_F(SceneTriggerTest, DestroyedPartnerJustStopsTouching) {
    b->transform().SetPosition({1, 0, 0});
    EXPECT_EQ(Step(), Events{"begin b"});
    scene().Destroy(*b);
    EXPECT_EQ(Step(), Events{});
}

// Moves of a transform handed over at every step are not tracked one by one: its volume, and
// one below it, must still follow every kind of change, and it must leave the list when it
// is destroyed (under the sanitizer a stale entry would show at the next steps).
TEST_F(SceneTriggerTest, ATransformHandedOverAtEveryStepFollowsEveryChangeUntilDestroyed) {
    GameObject& child = scene().CreateObject("child", &b->transform());
    child.AddComponent<TriggerVolume>(1.0f);
    child.transform().SetLocalPosition({0, 0, 5});
    b->transform().SetMovesEveryFrame();
    b->transform().SetMovesEveryFrame();  // twice is once
    EXPECT_EQ(Step(), Events{});
    b->transform().SetPosition({1.5f, 0, 0});
    EXPECT_EQ(Step(), Events{"begin b"});
    b->transform().SetPosition({0, 0, -5});
    EXPECT_EQ(Step(), Events({"end b", "begin child"}));
    b->transform().SetLocalScale({0.1f, 0.1f, 0.1f});  // the child shrinks to 4.5 away
    EXPECT_EQ(Step(), Events{"end child"});
    b->transform().SetLocalScale({1, 1, 1});
    b->transform().SetPosition({0.5f, 0, 0});
    b->GetComponent<TriggerVolume>()->SetEnabled(false);
    EXPECT_EQ(Step(), Events{});
    b->GetComponent<TriggerVolume>()->SetEnabled(true);
    EXPECT_EQ(Step(), Events{"begin b"});
    scene().Destroy(*b);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Step(), Events{});
}

/// Handles only the first touch, as food does; counts the touches and the ends it sees.
class BeginOnly : public ComponentOf<BeginOnly> {
  public:
    const char* TypeName() const override { return "BeginOnly"; }
    int begins = 0;
    void ContactBegin(TriggerVolume& /*other*/) override { ++begins; }
};

// A contact that goes on is made only where some side handles its stays: two objects that
// handle only the first touch touch for many steps and are handed nothing after it, while a
// side that handles stays still gets each of them, and every end reaches whoever handles it.
TEST_F(SceneTriggerTest, AContinuingContactIsMadeOnlyWhereASideHandlesIt) {
    BeginOnly& onB = b->AddComponent<BeginOnly>();
    GameObject& c = scene().CreateObject("c");
    c.AddComponent<TriggerVolume>(1.0f);
    BeginOnly& onC = c.AddComponent<BeginOnly>();
    c.transform().SetPosition({10.5f, 0, 0});
    EXPECT_EQ(Step(), Events{});
    EXPECT_EQ(onB.begins, 1);
    EXPECT_EQ(onC.begins, 1);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Step(), Events{});
        EXPECT_EQ(engine.Physics().TouchingCount(), 1u);
        EXPECT_TRUE(engine.Physics().Events().empty()) << "no stay between begin-only sides";
    }
    b->transform().SetPosition({1.5f, 0, 0});  // leaves c, meets a
    EXPECT_EQ(Step(), Events{"begin b"});
    EXPECT_EQ(onB.begins, 2);
    EXPECT_EQ(Step(), Events{"stay b"}) << "a's log handles stays";
    b->transform().SetPosition({5, 0, 0});
    EXPECT_EQ(Step(), Events{"end b"});
    EXPECT_EQ(onB.begins + onC.begins, 3);
}

/// Destroys whatever named "prey" it begins to touch.
class Eater : public ComponentOf<Eater> {
  public:
    const char* TypeName() const override { return "Eater"; }
    void ContactBegin(TriggerVolume& other) override {
        if (other.gameObject().name == "prey") GetScene().Destroy(other.gameObject());
    }
};

// A handler that destroys a side ends that side's contacts for the rest of the step: the
// contacts found with it that come later in the step reach nobody, the others go on.
TEST_F(SceneTriggerTest, ASideDestroyedByAHandlerGetsNoFurtherContactsThatStep) {
    Load([this](Scene& s) {
        s.CreateObject("eater").AddComponent<Eater>();
        s.Find("eater")->AddComponent<TriggerVolume>(1.0f);
        s.CreateObject("prey").AddComponent<TriggerVolume>(1.0f);
        a = &s.CreateObject("a");
        a->AddComponent<TriggerVolume>(1.0f);
        contacts = &a->AddComponent<ContactLog>();
    });
    // The eater's contacts come first (its volume is the oldest): the prey is gone by the
    // time its contact with a comes up.
    EXPECT_EQ(Step(), Events{"begin eater"});
    EXPECT_EQ(Step(), Events{"stay eater"});
}

TEST_F(SceneTriggerTest, NoPhysicsStepsAtTimeScaleZero) {
    b->transform().SetPosition({1, 0, 0});
    engine.SetTimeScale(0);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(Step(), Events{});
    engine.SetTimeScale(1);
    EXPECT_EQ(Step(), Events{"begin b"});
}

TEST_F(SceneTriggerTest, PhysicsRunsInFixedStepsWithACatchUpCap) {
    const uint64_t before = engine.GetTime().physicsSteps;
    Frames(60);  // one second at 60 frames per second: 50 steps of 0.02 s
    EXPECT_NEAR(double(engine.GetTime().physicsSteps - before), 50.0, 1.0);
    const uint64_t mid = engine.GetTime().physicsSteps;
    engine.RunFrame(10.0f);  // a stall: capped, not 500 steps
    EXPECT_LE(engine.GetTime().physicsSteps - mid, uint64_t(Time::kMaxPhysicsStepsPerFrame));
}

}  // namespace

// Volumes destroyed from the frame ticks on reach the trigger world together at the start of
// the next physics step; they must leave it exactly as one by one: no End for pairs still
// touching, and the slots freed in the order of destruction, which decides the ids the next
// volumes get (and so the order their contacts are handed out in). Destroyed between frames,
// in the ticks, or two in the ticks and the last between frames, while the ticks' still wait.
enum class DestroyedWhen { kBetweenFrames, kInTheTicks, kInTheTicksAndAfter };
class HeldReleaseTest : public SceneTriggerTest,
                        public ::testing::WithParamInterface<DestroyedWhen> {};

TEST_P(HeldReleaseTest, VolumesDestroyedInTheTicksLeaveTheWorldAsOneByOne) {
    const DestroyedWhen when = GetParam();
    std::vector<GameObject*> touching;
    Destroyer* destroyer = nullptr;
    Load([&](Scene& s) {
        a = &s.CreateObject("a");
        a->AddComponent<TriggerVolume>(1.0f);
        contacts = &a->AddComponent<ContactLog>();
        for (int i = 0; i < 5; ++i) {
            GameObject& t = s.CreateObject("t" + std::to_string(i));
            t.AddComponent<TriggerVolume>(1.0f);
            t.transform().SetPosition({0.5f, 0, 0});
            touching.push_back(&t);
        }
        destroyer = &s.CreateObject("destroyer").AddComponent<Destroyer>();
    });
    EXPECT_EQ(Step().size(), 5u);
    const std::vector<GameObject*> victims{touching[1], touching[3], touching[0]};
    if (when == DestroyedWhen::kBetweenFrames) {
        for (GameObject* victim : victims)
            scene().Destroy(*victim);
    } else {
        destroyer->victims = victims;
        if (when == DestroyedWhen::kInTheTicksAndAfter) destroyer->victims.pop_back();
        EXPECT_EQ(Step().size(), 5u) << "the ticks come after the frame's physics step";
        if (when == DestroyedWhen::kInTheTicksAndAfter) scene().Destroy(*victims.back());
    }
    EXPECT_EQ(Step(), (Events{"stay t2", "stay t4"}));
    for (const char* name : {"n0", "n1", "n2"})
        scene().CreateObject(name).AddComponent<TriggerVolume>(1.0f);
    // The last freed slot goes first: n0 takes t0's, n1 t3's, n2 t1's, and the contacts come
    // in the order of the slots.
    EXPECT_EQ(Step(), (Events{"begin n0", "begin n2", "stay t2", "begin n1", "stay t4"}));
    EXPECT_EQ(engine.Physics().VolumeCount(), 6u);
}

INSTANTIATE_TEST_SUITE_P(BetweenFramesAndInTheTicks, HeldReleaseTest,
                         ::testing::Values(DestroyedWhen::kBetweenFrames,
                                           DestroyedWhen::kInTheTicks,
                                           DestroyedWhen::kInTheTicksAndAfter));

namespace {

/// Writes every contact it gets, as "<its object> <phase> <other>", into one list for all.
class Witness : public ComponentOf<Witness> {
  public:
    const char* TypeName() const override { return "Witness"; }
    std::vector<std::string>* log = nullptr;
    void ContactBegin(TriggerVolume& other) override { Write("begin", other); }
    void ContactStay(TriggerVolume& other) override { Write("stay", other); }
    void ContactEnd(TriggerVolume& other) override { Write("end", other); }

  private:
    void Write(const char* phase, const TriggerVolume& other) {
        log->push_back(gameObject().name + " " + phase + " " + other.gameObject().name);
    }
};

/// At its first touch, changes an object of the scene: gives it a witness, deactivates it or
/// destroys it. Writes each touch it gets as "<its object> sees <other>".
class Meddler : public ComponentOf<Meddler> {
  public:
    const char* TypeName() const override { return "Meddler"; }
    enum class Act { AddWitness, Deactivate, Destroy };
    std::vector<std::string>* log = nullptr;
    Act act = Act::AddWitness;
    GameObject* target = nullptr;
    void ContactBegin(TriggerVolume& other) override {
        log->push_back(gameObject().name + " sees " + other.gameObject().name);
        if (!target) return;
        GameObject& changed = *std::exchange(target, nullptr);
        switch (act) {
            case Act::AddWitness:
                changed.AddComponent<Witness>().log = log;
                break;
            case Act::Deactivate:
                changed.SetActive(false);
                break;
            case Act::Destroy:
                GetScene().Destroy(changed);
                break;
        }
    }
};

struct MidStepCase {
    const char* what;
    Meddler::Act act;
    const char* target;
    bool yWitnesses;
    std::vector<std::string> expected;
};

class ContactsChangedMidStepTest : public EngineFixture,
                                   public ::testing::WithParamInterface<MidStepCase> {};

// m, x and y touch one another at once; their volumes come in that order, and so do the three
// first touches: (m, x), (m, y), (x, y), each to its lower side first. At the first of them
// m's meddler changes an object: what every later handler of the step gets (and in which
// order) must follow the change at once, whether the object had handlers before or not.
TEST_P(ContactsChangedMidStepTest, LaterHandlersOfTheStepSeeTheChangeAtOnce) {
    const MidStepCase& c = GetParam();
    std::vector<std::string> log;
    Load([&](Scene& s) {
        std::map<std::string, GameObject*> named;
        for (const char* name : {"m", "x", "y"}) {
            GameObject& object = s.CreateObject(name);
            object.AddComponent<TriggerVolume>(1.0f);
            named[name] = &object;
        }
        named["x"]->transform().SetPosition({0.5f, 0, 0});
        named["y"]->transform().SetPosition({-0.5f, 0, 0});
        Meddler& meddler = named["m"]->AddComponent<Meddler>();
        meddler.log = &log;
        meddler.act = c.act;
        meddler.target = named[c.target];
        named["x"]->AddComponent<Witness>().log = &log;
        if (c.yWitnesses) named["y"]->AddComponent<Witness>().log = &log;
    });
    engine.RunFrame(Time::kFixedDeltaTime);
    EXPECT_EQ(log, c.expected) << c.what;
}

using Act = Meddler::Act;
INSTANTIATE_TEST_SUITE_P(
    AddedDeactivatedDestroyed, ContactsChangedMidStepTest,
    ::testing::Values(
        MidStepCase{"a witness given to an object that handled nothing",
                    Act::AddWitness,
                    "y",
                    false,
                    {"m sees x", "x begin m", "m sees y", "y begin m", "x begin y", "y begin x"}},
        MidStepCase{"a second witness on an object that had one, after the first",
                    Act::AddWitness,
                    "x",
                    false,
                    {"m sees x", "x begin m", "x begin m", "m sees y", "x begin y", "x begin y"}},
        MidStepCase{"a witness the meddler gives its own object, called right after it",
                    Act::AddWitness,
                    "m",
                    false,
                    {"m sees x", "m begin x", "x begin m", "m sees y", "m begin y", "x begin y"}},
        MidStepCase{"a side deactivated: nothing more reaches it or its partners",
                    Act::Deactivate,
                    "y",
                    true,
                    {"m sees x", "x begin m"}},
        MidStepCase{"a side destroyed before its own turn in the same event",
                    Act::Destroy,
                    "x",
                    true,
                    {"m sees x", "m sees y", "y begin m"}},
        MidStepCase{"the meddler's own object destroyed",
                    Act::Destroy,
                    "m",
                    true,
                    {"m sees x", "x begin y", "y begin x"}}),
    [](const ::testing::TestParamInfo<MidStepCase>& info) { return std::to_string(info.index); });

}  // namespace

namespace {

struct StaysFromCase {
    const char* what;
    uint32_t staysFrom;
    uint32_t partKinds, foodKinds;
    bool foodStays;
};

class StaysFromTest : public EngineFixture, public ::testing::WithParamInterface<StaysFromCase> {};

// s touches "part" (which handles every phase) and "food" (which handles none). Its volume
// takes stays only from the kinds in its mask: the other stays are passed by on its side
// alone (part still gets its own), while every begin and end reaches it. s is a template's
// copy, so the mask must come through the copy too.
TEST_P(StaysFromTest, StaysOfOtherKindsArePassedByOnThatSideOnly) {
    const StaysFromCase& c = GetParam();
    std::vector<std::string> log;
    Template listener("s");
    listener.Root().AddComponent<TriggerVolume>(1.0f).staysFrom = c.staysFrom;
    listener.Root().AddComponent<Witness>().log = &log;
    GameObject* part = nullptr;
    GameObject* food = nullptr;
    Load([&](Scene& s) {
        s.Instantiate(listener);
        part = &s.CreateObject("part");
        part->AddComponent<TriggerVolume>(1.0f).kinds = c.partKinds;
        part->AddComponent<Witness>().log = &log;
        part->transform().SetPosition({1.5f, 0, 0});
        food = &s.CreateObject("food");
        food->AddComponent<TriggerVolume>(1.0f).kinds = c.foodKinds;
        food->transform().SetPosition({-1.5f, 0, 0});
    });
    auto step = [&] {
        log.clear();
        engine.RunFrame(Time::kFixedDeltaTime);
        return log;
    };
    using Log = std::vector<std::string>;
    EXPECT_EQ(step(), (Log{"s begin part", "part begin s", "s begin food"})) << c.what;
    Log stays{"s stay part", "part stay s"};
    if (c.foodStays) stays.push_back("s stay food");
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(step(), stays) << c.what;
    part->transform().SetPosition({10, 0, 0});
    food->transform().SetPosition({-10, 0, 0});
    EXPECT_EQ(step(), (Log{"s end part", "part end s", "s end food"})) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Masks, StaysFromTest,
    ::testing::Values(StaysFromCase{"every kind, as by default", kinds::kEverything,
                                    kinds::kSnakePart, kinds::kFood, true},
                      StaysFromCase{"a sensor's: parts only", kinds::kSnakePart, kinds::kSnakePart,
                                    kinds::kFood, false},
                      StaysFromCase{"high kinds that differ", 1u << 9, 1u << 9, 1u << 12, false},
                      StaysFromCase{"high kinds that meet", 1u << 9 | 1u << 12, 1u << 9, 1u << 12,
                                    true}),
    [](const ::testing::TestParamInfo<StaysFromCase>& info) { return std::to_string(info.index); });

}  // namespace

namespace {

/// A part that handles no contact.
class Filler : public ComponentOf<Filler> {
  public:
    const char* TypeName() const override { return "Filler"; }
};

/// Writes "<its number> begin" for each contact that begins.
class NumberedWitness : public ComponentOf<NumberedWitness> {
  public:
    const char* TypeName() const override { return "NumberedWitness"; }
    std::vector<std::string>* log = nullptr;
    size_t number = 0;
    void ContactBegin(TriggerVolume&) override {
        log->push_back(std::to_string(number) + " begin");
    }
};

struct HandlerPartsCase {
    const char* what;
    size_t parts;
    std::vector<size_t> handlers;
};
void PrintTo(const HandlerPartsCase& c, std::ostream* os) {
    *os << c.what;
}

class HandlerPartsTest : public EngineFixture,
                         public ::testing::WithParamInterface<std::tuple<HandlerPartsCase, bool>> {
};

// An object whose parts are its transform, a volume and then fillers, with witnesses at the
// given places among them, touches another. Each witness gets the contact once, in the
// order of the parts, wherever it sits: the object notes which parts handle contacts in
// sixteen bits, the last standing for every part from there on. The object is built in the
// scene or copied from a template (the copy notes its parts in its own way).
TEST_P(HandlerPartsTest, EveryHandlerGetsTheContactOnceInTheOrderOfTheParts) {
    // Named copies, not a structured binding: lambdas below read them.
    const HandlerPartsCase& c = std::get<0>(GetParam());
    const bool copied = std::get<1>(GetParam());
    std::vector<std::string> log;
    const auto build = [&](GameObject& object) {
        object.AddComponent<TriggerVolume>(1.0f);
        for (size_t i = 2; i < c.parts; ++i) {
            if (std::find(c.handlers.begin(), c.handlers.end(), i) == c.handlers.end()) {
                object.AddComponent<Filler>();
                continue;
            }
            NumberedWitness& witness = object.AddComponent<NumberedWitness>();
            witness.log = &log;
            witness.number = i;
        }
    };
    Template many("many");
    if (copied) build(many.Root());
    Load([&](Scene& s) {
        if (copied)
            s.Instantiate(many);
        else
            build(s.CreateObject("many"));
        s.CreateObject("other").AddComponent<TriggerVolume>(1.0f);
    });
    engine.RunFrame(Time::kFixedDeltaTime);
    std::vector<std::string> expected;
    for (const size_t i : c.handlers)
        expected.push_back(std::to_string(i) + " begin");
    EXPECT_EQ(log, expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Places, HandlerPartsTest,
    ::testing::Combine(
        ::testing::Values(HandlerPartsCase{"one, right after the volume", 6, {2}},
                          HandlerPartsCase{"one, the last part of its own bit", 18, {14}},
                          HandlerPartsCase{"one, the first part of the shared bit", 18, {15}},
                          HandlerPartsCase{"one, far into the shared bit", 24, {21}},
                          HandlerPartsCase{"two, one each side of the shared bit", 24, {3, 20}},
                          HandlerPartsCase{"two, both in the shared bit", 24, {16, 19}},
                          HandlerPartsCase{"two, both in bits of their own", 8, {2, 6}}),
        ::testing::Bool()),
    [](const ::testing::TestParamInfo<std::tuple<HandlerPartsCase, bool>>& info) {
        return std::to_string(std::get<0>(info.param).handlers.front()) + "_" +
               std::to_string(std::get<0>(info.param).handlers.size()) +
               (std::get<1>(info.param) ? "_copied" : "_built");
    });

}  // namespace
