#include "platform/scene/TransformRun.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/scene/Engine.h"
#include "platform/scene/TriggerVolume.h"
#include "support/EngineFixture.h"

using namespace platform;
using testing_support::EngineFixture;

namespace {

class ContactLog : public ComponentOf<ContactLog> {
  public:
    const char* TypeName() const override { return "ContactLog"; }
    std::vector<std::string> events;
    void ContactBegin(TriggerVolume& other) override {
        events.push_back("begin " + other.gameObject().name);
    }
    void ContactEnd(TriggerVolume& other) override {
        events.push_back("end " + other.gameObject().name);
    }
};

// Holds a run, as a snake holds its body.
class Holder : public ComponentOf<Holder> {
  public:
    const char* TypeName() const override { return "Holder"; }
    TransformRun run;
};

// A listener of radius 1 at the origin, and a root at (10, 0, 0) with three members m0..m2 of
// radius 0.5, each a unit further along +X, all out of the listener's reach.
class TransformRunTest : public EngineFixture {
  protected:
    void SetUp() override {
        Load([this](Scene& s) {
            GameObject& a = s.CreateObject("a");
            a.AddComponent<TriggerVolume>(1.0f);
            contacts = &a.AddComponent<ContactLog>();
            root = &s.CreateObject("root");
            root->transform().SetPosition({10, 0, 0});
            holder = &root->AddComponent<Holder>();
            for (int i = 0; i < 3; ++i) {
                GameObject& m = s.CreateObject("m" + std::to_string(i), &root->transform());
                m.AddComponent<TriggerVolume>(0.5f);
                m.transform().SetLocalPosition({float(i), 0, 0});
                m.transform().SetMovesEveryFrame();
                members.push_back(&m.transform());
            }
        });
        ASSERT_TRUE(holder->run.Assign(root->transform(), members));
        Step();  // the volumes are created
    }
    std::vector<std::string> Step() {
        contacts->events.clear();
        engine.RunFrame(Time::kFixedDeltaTime);
        return contacts->events;
    }
    // Writes member i's local position as the run's writer does.
    void Write(size_t i, Vector3 local) {
        Placement p = holder->run.Get(i);
        p.position = local;
        holder->run.Set(i, p);
    }
    using Events = std::vector<std::string>;
    GameObject* root = nullptr;
    Holder* holder = nullptr;
    ContactLog* contacts = nullptr;
    std::vector<Transform*> members;
};

TEST_F(TransformRunTest, AMembersVolumeIsPlacedFromTheRunAndItsTransformReadsAndWritesTheRun) {
    Write(1, {-9, 0, 0});
    EXPECT_EQ(Step(), Events{"begin m1"});
    EXPECT_EQ(members[1]->Position(), (Vector3{1, 0, 0}));
    EXPECT_EQ(members[1]->LocalPosition(), (Vector3{-9, 0, 0}));
    EXPECT_EQ(members[2]->LocalPosition(), (Vector3{2, 0, 0})) << "the others keep theirs";

    members[1]->SetLocalScale({3, 3, 3});
    EXPECT_EQ(holder->run.Get(1).scale, (Vector3{3, 3, 3})) << "written through";
    EXPECT_FLOAT_EQ(members[1]->gameObject().GetComponent<TriggerVolume>()->WorldRadius(), 1.5f);
    members[1]->SetPosition({5, 0, 0});
    EXPECT_EQ(holder->run.Get(1).position, (Vector3{-5, 0, 0}));
    EXPECT_EQ(Step(), Events{"end m1"});
    // The radius comes from the placement's scale too: 1 + 1.5 reaches 2.4.
    Write(1, {-7.6f, 0, 0});
    EXPECT_EQ(Step(), Events{"begin m1"});
}

TEST_F(TransformRunTest, AMemberTouchesOnlyWhileItsVolumeIsOnAndItsObjectLive) {
    Write(0, {-10, 0, 0});
    EXPECT_EQ(Step(), Events{"begin m0"});
    TriggerVolume& volume = *members[0]->gameObject().GetComponent<TriggerVolume>();
    volume.SetEnabled(false);
    EXPECT_EQ(Step(), Events{"end m0"});
    volume.SetEnabled(true);
    EXPECT_EQ(Step(), Events{"begin m0"});
    root->SetActive(false);
    EXPECT_EQ(Step(), Events{"end m0"});
    root->SetActive(true);
    EXPECT_EQ(Step(), Events{"begin m0"});
    members[0]->gameObject().SetActive(false);
    EXPECT_EQ(Step(), Events{"end m0"});
}

TEST_F(TransformRunTest, AMemberReparentedOrGivenAChildLeavesWithItsPlacementAndIsPlacedAsBefore) {
    Write(0, {-10, 0, 5});
    Write(2, {-10, 0, -5});
    Step();
    // m0 gains a child; m2 becomes a root of its own, keeping its world placement.
    GameObject& child = scene().CreateObject("child", members[0]);
    child.AddComponent<TriggerVolume>(0.5f);
    child.transform().SetLocalPosition({0, 0, 1});
    members[2]->SetParent(nullptr);
    EXPECT_FALSE(holder->run.Whole());
    EXPECT_EQ(holder->run.Member(0), nullptr);
    EXPECT_EQ(holder->run.Member(1), members[1]);
    EXPECT_EQ(members[0]->LocalPosition(), (Vector3{-10, 0, 5}));
    EXPECT_EQ(members[2]->Position(), (Vector3{0, 0, -5}));

    // Moved on their own transforms, they are still handed to the physics at every step.
    members[0]->SetLocalPosition({-10, 0, -1.4f});
    EXPECT_EQ(Step(), (Events{"begin m0", "begin child"}));
    Write(0, {50, 0, 50});  // no longer m0's placement
    members[2]->SetLocalPosition({1.2f, 0, 0});
    EXPECT_EQ(Step(), Events{"begin m2"});
    EXPECT_EQ(members[0]->LocalPosition(), (Vector3{-10, 0, -1.4f}));
}

TEST_F(TransformRunTest, AVolumeAddedToAMemberIsCreatedAndASecondOneTakesTheMemberOut) {
    GameObject& bare = scene().CreateObject("bare", &root->transform());
    bare.transform().SetMovesEveryFrame();
    std::vector<Transform*> four = members;
    four.push_back(&bare.transform());
    ASSERT_TRUE(holder->run.Assign(root->transform(), four));
    Write(3, {-10, 0, 0});
    Step();
    bare.AddComponent<TriggerVolume>(0.5f);
    EXPECT_EQ(Step(), Events{"begin bare"});
    bare.AddComponent<TriggerVolume>(0.5f);
    EXPECT_EQ(Step(), Events{"begin bare"}) << "the second volume, placed by the scene";
    EXPECT_EQ(holder->run.Member(3), nullptr);
    bare.transform().SetLocalPosition({0, 0, 0});
    EXPECT_EQ(Step(), (Events{"end bare", "end bare"}));
}

TEST_F(TransformRunTest, DestroyedMembersAndARunThatGoesFirstLeaveTheOthersAsTheyWere) {
    // A destroyed member stops touching, and is freed from under the run.
    Write(1, {-9, 0, 0});
    EXPECT_EQ(Step(), Events{"begin m1"});
    scene().Destroy(members[1]->gameObject());
    Step();
    Step();  // swept in the frame before, freed in this one
    EXPECT_EQ(holder->run.Member(1), nullptr);
    Write(2, {-10.5f, 0, 0});
    EXPECT_EQ(Step(), Events{"begin m2"});

    // Another run takes m0 and m2 over, and goes before them: they keep its placements, and
    // are placed from their transforms again.
    Holder& keeper = scene().CreateObject("keeper").AddComponent<Holder>();
    const std::vector<Transform*> two{members[0], members[2]};
    EXPECT_TRUE(keeper.run.Assign(root->transform(), two));
    EXPECT_EQ(holder->run.Member(0), nullptr);
    EXPECT_EQ(keeper.run.Get(1).position, (Vector3{-10.5f, 0, 0}));
    keeper.run.Poses()[0].x = -11;
    scene().Destroy(keeper.gameObject());
    EXPECT_EQ(Step(), Events{"begin m0"}) << "placed from the run while it lasts";
    EXPECT_EQ(Step(), Events{}) << "and from its transform once the run is freed";
    EXPECT_EQ(members[0]->LocalPosition(), (Vector3{-11, 0, 0}));
    members[2]->SetLocalPosition({0, 0, 0});
    EXPECT_EQ(Step(), Events{"end m2"});
}

// The run keeps a placement in two parts (what the writer changes on the play plane, and the
// rest); every value must come back as it went in, bit for bit, and the run must tell whether
// every slot lies on the plane (a turn about +Y with x and z exactly +0, a height that is a
// number).
TEST_F(TransformRunTest, APlacementReadsBackBitForBitAndTheRunTellsWhetherItLiesOnThePlane) {
    TransformRun& run = holder->run;
    ASSERT_TRUE(run.OnPlane());
    struct Case {
        Placement p;
        bool onPlane;
    };
    const Case cases[] = {
        {{{1, 2, 3}, {0, 0.6f, 0, 0.8f}, {2, 2, 2}}, true},
        {{{NAN, -0.0f, INFINITY}, {0, 1, 0, -0.0f}, {1, 1, 1}}, true},
        {{{1, 2, 3}, {-0.0f, 0.6f, 0, 0.8f}, {1, 1, 1}}, false},
        {{{1, 2, 3}, {0, 0.6f, 0.1f, 0.79f}, {1, 2, 3}}, false},
        {{{1, NAN, 3}, {0, 0, 0, 1}, {-0.0f, 0, 0}}, false},
        {{{1, -INFINITY, 3}, {0, 0, 0, 1}, {1, 1, 1}}, false},
    };
    for (const Case& c : cases) {
        run.Set(1, c.p);
        const Placement back = run.Get(1);
        EXPECT_EQ(std::memcmp(&back, &c.p, sizeof(Placement)), 0) << c.p.position.x;
        EXPECT_EQ(run.OnPlane(), c.onPlane) << c.p.position.x;
        EXPECT_EQ(members[1]->LocalRotation().w, c.p.rotation.w) << "its transform reads it";
    }
    members[1]->SetLocalRotation(Quaternion::Identity());
    EXPECT_FALSE(run.OnPlane()) << "the height is still not a number";
    members[1]->SetLocalPosition({1, 0, 3});
    EXPECT_TRUE(run.OnPlane()) << "written through";
}

// KeepScale leaves each slot as setting its scale to s where it differs (by !=) would: a +0
// stays for a -0, a scale of its own in some axes is kept whole or replaced whole.
TEST_F(TransformRunTest, KeepingTheScaleChangesOnlyTheSlotsWhoseScaleDiffers) {
    TransformRun& run = holder->run;
    auto withScale = [&](size_t i, Vector3 s) {
        Placement p = run.Get(i);
        p.scale = s;
        run.Set(i, p);
    };
    auto bits = [](Vector3 v) {
        uint32_t b[3];
        std::memcpy(b, &v, sizeof(b));
        return std::vector<uint32_t>(b, b + 3);
    };
    withScale(0, {0, 0, 0});
    withScale(1, {3, 3, 3});
    withScale(2, {0, -0.0f, 0});
    run.KeepScale(-0.0f);
    EXPECT_EQ(bits(run.Get(0).scale), bits({0, 0, 0}));
    EXPECT_EQ(bits(run.Get(1).scale), bits({-0.0f, -0.0f, -0.0f}));
    EXPECT_EQ(bits(run.Get(2).scale), bits({0, -0.0f, 0}));
    run.KeepScale(5);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(bits(run.Get(i).scale), bits({5, 5, 5})) << i;
    EXPECT_EQ(members[2]->LocalScale(), (Vector3{5, 5, 5}));
    EXPECT_FLOAT_EQ(members[2]->gameObject().GetComponent<TriggerVolume>()->WorldRadius(), 2.5f);
    // Placed at that scale: at x = 3 only a radius of 2.5 reaches the listener's 1.
    Placement p = run.Get(0);
    p.position = {-7, 0, 0};
    run.Set(0, p);
    EXPECT_EQ(Step(), Events{"begin m0"});
}

}  // namespace
