/*
 * Checks the order in which a scene creates, starts, ticks and destroys its objects, and what
 * counts as live in between. The small tests load a few objects whose callbacks write into one
 * shared journal, emptied before each test, and compare it after a known number of frames. The
 * large ones count instead: siblings touched, ticks, objects held and destructors run. They rest
 * on one distinction, that a destroyed object is gone at once for lookups and ticks while its
 * memory is released in later frames.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/math/MathUtil.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Ref.h"
#include "support/EngineFixture.h"

using namespace platform;
using testing_support::EngineFixture;
using testing_support::Journal;

namespace {

// All probes write into the same journal, so the entries show how the phases of different objects
// interleave and not just the order within one object.
class Probe : public ComponentOf<Probe> {
  public:
    explicit Probe(std::string label = "p") : label(std::move(label)) {}
    const char* TypeName() const override { return "Probe"; }
    std::string label;
    void Created() override { Journal().push_back(label + ".created"); }
    void BeforeFirstFrame() override { Journal().push_back(label + ".start"); }
    void FrameTick() override { Journal().push_back(label + ".tick"); }
    void LateTick() override { Journal().push_back(label + ".late"); }
};

/// Creates a second object from its Created(), to check that a loaded scene is created whole
/// before anything starts.
class Spawner : public ComponentOf<Spawner> {
  public:
    const char* TypeName() const override { return "Spawner"; }
    void FrameTick() override {
        // The child is made in the middle of the first pass of frame ticks, and only once, so that
        // later frames add nothing to the journal but the child's own callbacks.
        if (spawned) return;
        spawned = true;
        gameObject().GetScene()->CreateObject("child").AddComponent<Probe>("spawned");
    }
    bool spawned = false;
};

class LifecycleTest : public EngineFixture {
  protected:
    void SetUp() override { Journal().clear(); }
};

TEST_F(LifecycleTest, LoadedSceneIsCreatedWholeBeforeAnyFirstFrame) {
    Load([](Scene& s) {
        s.CreateObject("a").AddComponent<Probe>("a");
        s.CreateObject("b").AddComponent<Probe>("b");
    });
    EXPECT_EQ(Journal(), (std::vector<std::string>{"a.created", "b.created"}));
    Frames(1);
    // Each phase goes over all the objects before the next phase begins: b starts before a ticks.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"a.created", "b.created", "a.start", "b.start",
                                                   "a.tick", "b.tick", "a.late", "b.late"}));
}

TEST_F(LifecycleTest, ObjectCreatedDuringFrameTicksStartsNextFrame) {
    Load([](Scene& s) { s.CreateObject("spawner").AddComponent<Spawner>(); });
    Frames(1);
    // Creation is immediate, but the child gets neither a tick nor a late tick in this frame,
    // although the late ticks come after the pass that made it.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"spawned.created"}));
    Frames(1);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"spawned.created", "spawned.start",
                                                   "spawned.tick", "spawned.late"}));
}

TEST_F(LifecycleTest, ObjectSavedInactiveIsCreatedWhenFirstActivated) {
    GameObject* sleeper = nullptr;
    Load([&](Scene& s) {
        sleeper = &s.CreateObject("sleeper", nullptr, /*active=*/false);
        // A component added to an inactive object is not created yet; that waits for the
        // activation below.
        sleeper->AddComponent<Probe>("s");
    });
    Frames(2);
    EXPECT_TRUE(Journal().empty());
    sleeper->SetActive(true);
    // The activation itself runs Created, before any frame; the start still waits for the next
    // frame.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"s.created"}));
    Frames(1);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"s.created", "s.start", "s.tick", "s.late"}));
    sleeper->SetActive(false);
    Frames(1);
    sleeper->SetActive(true);
    Frames(1);
    // Created and BeforeFirstFrame run once in an object's life.
    EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "s.created"), 1);
    EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "s.start"), 1);
}

TEST_F(LifecycleTest, ChildOfInactiveParentIsNotLive) {
    GameObject* parent = nullptr;
    GameObject* child = nullptr;
    Load([&](Scene& s) {
        parent = &s.CreateObject("parent", nullptr, false);
        child = &s.CreateObject("child", &parent->transform());
        child->AddComponent<Probe>("c");
    });
    Frames(1);
    // The child's own flag stays on throughout; being live also needs an active parent, and Find
    // returns live objects only.
    EXPECT_TRUE(child->ActiveSelf());
    EXPECT_FALSE(child->IsLive());
    EXPECT_EQ(scene().Find("child"), nullptr);
    parent->SetActive(true);
    EXPECT_TRUE(child->IsLive());
    EXPECT_EQ(scene().Find("child"), child);
}

TEST_F(LifecycleTest, ReparentingKeepsWorldPlacement) {
    GameObject* a = nullptr;
    GameObject* b = nullptr;
    Load([&](Scene& s) {
        a = &s.CreateObject("a");
        b = &s.CreateObject("b");
    });
    // The parent is moved, turned and scaled, so keeping b in place takes a new local position,
    // rotation and scale: under a scale of 2, b needs a local 0.5 to stay at 1.
    a->transform().SetPosition({10, 0, 5});
    a->transform().SetRotation(Quaternion::AngleAxis(kPi / 2, Vector3::Up()));
    a->transform().SetLocalScale({2, 2, 2});
    b->transform().SetPosition({3, 1, -4});
    ASSERT_TRUE(b->transform().SetParent(&a->transform()));
    EXPECT_EQ(b->transform().Position(), (Vector3{3, 1, -4}));
    EXPECT_NEAR(b->transform().LossyScale().x, 1.0f, 1e-6f);
    a->transform().SetPosition({11, 0, 5});
    // Moving the parent by 1 along x moves the child by exactly 1 in the world, whatever the
    // parent's rotation and scale.
    EXPECT_EQ(b->transform().Position(), (Vector3{4, 1, -4}));
    EXPECT_EQ(&b->transform().Root(), &a->transform());
    EXPECT_FALSE(a->transform().SetParent(&b->transform())) << "a cycle must be refused";
}

TEST_F(LifecycleTest, FindAllSeesOnlyLiveComponentsOfThatType) {
    GameObject* hidden = nullptr;
    Load([&](Scene& s) {
        s.CreateObject("one").AddComponent<Probe>("1");
        hidden = &s.CreateObject("two", nullptr, false);
        hidden->AddComponent<Probe>("2");
        s.CreateObject("three").AddComponent<Spawner>();
    });
    EXPECT_EQ(scene().FindAll<Probe>().size(), 1u);
    hidden->SetActive(true);
    EXPECT_EQ(scene().FindAll<Probe>().size(), 2u);
    EXPECT_EQ(scene().FindAll<Spawner>().size(), 1u);
    // Transforms are found through their objects, in creation order, live ones only.
    scene().Destroy(*scene().Find("one"));
    std::vector<std::string> names;
    for (const Transform* t : scene().FindAll<Transform>())
        names.push_back(t->gameObject().name);
    // No frame has run since the destruction, yet "one" is already missing; "two" keeps its place
    // by creation although it was activated last.
    EXPECT_EQ(names, (std::vector<std::string>{"two", "three"}));
}

}  // namespace

namespace {

// The food manager parents every item; a frame in which many of them go must not cost the
// square of the family's size.
TEST_F(LifecycleTest, ChildrenLeaveALargeFamilyInConstantWorkAndKeepTheirOrder) {
    constexpr int kFamily = 100000;
    GameObject* parent = nullptr;
    GameObject* elsewhere = nullptr;
    std::vector<GameObject*> children;
    Load([&](Scene& s) {
        parent = &s.CreateObject("parent");
        elsewhere = &s.CreateObject("elsewhere");
        for (int i = 0; i < kFamily; ++i)
            children.push_back(&s.CreateObject(std::to_string(i), &parent->transform()));
    });
    // Read after the load, so that building the family is not counted.
    const uint64_t before = scene().SiblingsTouched();
    size_t left = 0;
    std::vector<std::string> kept;
    // Of 100000 children 50001 are destroyed (the odd ones and the first; the last is odd), 9999
    // move away and 40000 stay.
    for (int i = 0; i < kFamily; ++i) {
        // The first, the last and every other one are destroyed; every tenth moves away.
        if (i == 0 || i == kFamily - 1 || i % 2 == 1) {
            scene().Destroy(*children[size_t(i)]);
            ++left;
        } else if (i % 10 == 0) {
            children[size_t(i)]->transform().SetParent(&elsewhere->transform());
            ++left;
        } else {
            kept.push_back(children[size_t(i)]->name);
        }
    }
    // For the 60000 that leave, the bound is 120000; a search through the siblings for each would
    // run into the billions.
    EXPECT_LE(scene().SiblingsTouched() - before, 2 * left) << "at most two siblings a child";

    std::vector<std::string> order;
    for (const Transform* child : parent->transform().Children())
        order.push_back(child->gameObject().name);
    EXPECT_EQ(order, kept) << "the others keep their order";
    size_t moved = 0;
    for (const Transform* child : elsewhere->transform().Children()) {
        EXPECT_EQ(std::stoi(child->gameObject().name) % 10, 0);
        ++moved;
    }
    // One less than a tenth, because child 0 is a multiple of ten but was destroyed, not moved.
    EXPECT_EQ(moved, size_t(kFamily / 10 - 1));
    Frames(5);  // a scene this big is swept a list a frame
    // Destroyed objects count until they are swept, hence the frames before this: 2 + 40000 + 9999
    // are left.
    EXPECT_EQ(scene().ObjectCount(), 2 + kept.size() + moved);
}

class Ticker : public ComponentOf<Ticker> {
  public:
    const char* TypeName() const override { return "Ticker"; }
    void FrameTick() override { ++ticks; }
    // One count for all instances, so it must be set to zero before each frame that is measured.
    static inline size_t ticks = 0;
};

TEST_F(LifecycleTest, ABigSceneIsSweptAListAFrameAndWhatDiesMeanwhileWaitsForTheNextSweep) {
    constexpr size_t kObjects = 40000;
    std::vector<GameObject*> objects;
    Load([&](Scene& s) {
        for (size_t i = 0; i < kObjects; ++i) {
            GameObject& o = s.CreateObject("o");
            o.AddComponent<Ticker>();
            objects.push_back(&o);
        }
    });
    Frames(1);
    for (size_t i = 0; i < kObjects; i += 2)
        scene().Destroy(*objects[i]);
    Frames(2);  // the share is reached, and the sweep begins with the next frame
    // Dying while it runs, one of them even given a component after its death.
    for (size_t i = 1; i < kObjects; i += 8)
        scene().Destroy(*objects[i]);
    // This object is dead but not yet released, so the pointer still holds; the new component must
    // neither tick nor be found.
    objects[1]->AddComponent<Ticker>();
    std::vector<size_t> counts;
    for (int frame = 0; frame < 20; ++frame) {
        Ticker::ticks = 0;
        Frames(1);
        // 40000 objects less 20000 and then 5000 destroyed leave 15000 ticking in every frame,
        // however far the sweep has come.
        EXPECT_EQ(Ticker::ticks, kObjects / 2 - kObjects / 8) << "frame " << frame;
        counts.push_back(scene().ObjectCount());
    }
    // The count must rest at 20000 after some frame: the first 20000 dead are released while the
    // 5000 that died later are still held. The next sweep then brings it down to 15000.
    EXPECT_NE(std::find(counts.begin(), counts.end(), kObjects / 2), counts.end())
        << "the first sweep releases only what died before it began";
    EXPECT_EQ(counts.back(), kObjects / 2 - kObjects / 8);
    EXPECT_EQ(scene().FindAll<Ticker>().size(), kObjects / 2 - kObjects / 8);
}

/// Counts its destructions: when a scene's memory is actually released.
class Counted : public ComponentOf<Counted> {
  public:
    const char* TypeName() const override { return "Counted"; }
    // Counted in the destructor because lookups stop seeing an object long before its memory goes.
    ~Counted() override { ++released; }
    static inline size_t released = 0;
};

// A load hands the old scene's memory back over the next frames; whatever the moment, the old
// objects are gone at once for everything that looks, and a load that comes before the last
// one's release is over releases the rest of it first.
TEST_F(LifecycleTest, ALoadReleasesTheOldSceneOverTheNextFramesAndAnotherLoadFinishesIt) {
    constexpr size_t kObjects = 10000;  // more than one frame's share
    engine.RegisterScene(0, "many", [](Scene& s) {
        for (size_t i = 0; i < kObjects; ++i)
            s.CreateObject("o").AddComponent<Counted>();
    });
    engine.LoadScene(0);
    Frames(1);
    const Ref<Counted> first = scene().FindFirst<Counted>();
    ASSERT_TRUE(first.Get());
    Counted::released = 0;
    engine.LoadScene(0);
    EXPECT_EQ(first.Get(), nullptr);
    // Only the new scene's objects are found, not 20000, though the old ones may still be in
    // memory.
    EXPECT_EQ(scene().FindAll<Counted>().size(), kObjects);
    engine.LoadScene(0);
    // Exactly 10000: the third load finishes off the first scene but has released nothing of the
    // second, which goes over the frames below.
    EXPECT_EQ(Counted::released, kObjects) << "the first scene is released before the next load";
    Frames(12);
    EXPECT_EQ(Counted::released, 2 * kObjects);
    EXPECT_EQ(scene().ObjectCount(), kObjects);
}

}  // namespace
