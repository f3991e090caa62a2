#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/Engine.h"
#include "support/Destroyer.h"
#include "support/EngineFixture.h"

using namespace platform;
using testing_support::Destroyer;
using testing_support::EngineFixture;

namespace {

class Segment : public ComponentOf<Segment> {
  public:
    const char* TypeName() const override { return "Segment"; }
    Ref<Transform> leader;
    float spacing = 1;
};

class Body : public ComponentOf<Body> {
  public:
    const char* TypeName() const override { return "Body"; }
    static Ref<Body> instance;  // a class-wide slot
    Ref<Segment> tail;          // points into the same template
    Ref<GameObject> outside;    // points at a scene object, outside the template
    int createdCalls = 0;
    void Created() override {
        instance = this;
        ++createdCalls;
    }
};
Ref<Body> Body::instance;

class ReferenceTest : public EngineFixture {};

TEST_F(ReferenceTest, DestroyedObjectReadsEmptyAtOnceAndStaysEmptyAfterSlotReuse) {
    GameObject* a = nullptr;
    Load([&](Scene& s) { a = &s.CreateObject("a"); });
    Segment& seg = a->AddComponent<Segment>();
    Ref<Segment> ref(seg);
    Ref<GameObject> objRef(a);
    ASSERT_TRUE(ref);
    scene().Destroy(*a);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(objRef);
    EXPECT_EQ(scene().Find("a"), nullptr);
    Frames(1);  // swept: the memory is gone, the reference still answers
    for (int i = 0; i < 50; ++i)
        scene().CreateObject("filler").AddComponent<Segment>();
    EXPECT_EQ(ref.Get(), nullptr) << "a reused slot must not revive an old reference";
}

TEST_F(ReferenceTest, DestroyingARootDestroysItsChildrenButNotItsParent) {
    GameObject *root = nullptr, *child = nullptr, *grandchild = nullptr;
    Load([&](Scene& s) {
        root = &s.CreateObject("root");
        child = &s.CreateObject("child", &root->transform());
        grandchild = &s.CreateObject("grandchild", &child->transform());
    });
    Ref<GameObject> r(root), c(child), g(grandchild);
    scene().Destroy(*child);
    EXPECT_TRUE(r);
    EXPECT_FALSE(c);
    EXPECT_FALSE(g);
    EXPECT_TRUE(root->transform().Children().empty());
    Frames(1);
    EXPECT_EQ(scene().ObjectCount(), 1u);
}

TEST_F(ReferenceTest, TemplateCopyRepointsInnerReferencesAndKeepsOuterOnes) {
    GameObject* anchor = nullptr;
    Load([&](Scene& s) { anchor = &s.CreateObject("anchor"); });

    Template snake("snake");
    GameObject& head = snake.AddChild(snake.Root(), "head");
    GameObject& segment = snake.AddChild(snake.Root(), "segment");
    Segment& seg = segment.AddComponent<Segment>();
    seg.leader = &head.transform();
    seg.spacing = 0.25f;
    Body& body = snake.Root().AddComponent<Body>();
    body.tail = &seg;
    body.outside = anchor;

    GameObject& copy = scene().Instantiate(snake, {5, 0, 5}, Quaternion::Identity());
    Body* copiedBody = copy.GetComponent<Body>();
    ASSERT_NE(copiedBody, nullptr);
    EXPECT_EQ(copiedBody->createdCalls, 1);
    EXPECT_TRUE(Body::instance.Is(copiedBody));
    ASSERT_TRUE(copiedBody->tail);
    EXPECT_NE(copiedBody->tail.Get(), &seg) << "inner reference points into the copy";
    EXPECT_EQ(&copiedBody->tail->gameObject().transform().Root(), &copy.transform());
    EXPECT_EQ(copiedBody->tail->spacing, 0.25f) << "tuning values are copied";
    EXPECT_EQ(copiedBody->tail->leader->gameObject().name, "head");
    EXPECT_NE(copiedBody->tail->leader.Get(), &head.transform());
    EXPECT_TRUE(copiedBody->outside.Is(anchor)) << "outer reference keeps its target";
    EXPECT_EQ(copy.transform().Position(), (Vector3{5, 0, 5}));
    EXPECT_EQ(body.createdCalls, 0) << "a template itself is never live";
}

TEST_F(ReferenceTest, TemplateCopyKeepsEachObjectsNameTagActivityAndLocalPlacement) {
    Load([](Scene&) {});
    Template t("root");
    t.Root().tag = "Food";
    // A name too long to be held inside the string itself, and a child saved inactive.
    GameObject& picture = t.AddChild(t.Root(), "a picture with a long name");
    picture.tag = "Picture";
    picture.SetActive(false);
    picture.transform().SetLocalPosition({1, 2, 3});
    picture.transform().SetLocalRotation(Quaternion::AngleAxis(0.5f, Vector3::Up()));
    picture.transform().SetLocalScale({2, 2, 2});

    GameObject& copy = scene().Instantiate(t);
    EXPECT_EQ(copy.name, "root");
    EXPECT_EQ(copy.tag, "Food");
    EXPECT_TRUE(copy.IsLive());
    ASSERT_FALSE(copy.transform().Children().empty());
    const GameObject& child = (*copy.transform().Children().begin())->gameObject();
    EXPECT_NE(&child, &picture);
    EXPECT_NE(child.GetInstanceId(), picture.GetInstanceId());
    EXPECT_EQ(child.name, "a picture with a long name");
    EXPECT_EQ(child.tag, "Picture");
    EXPECT_FALSE(child.ActiveSelf());
    EXPECT_FALSE(child.IsLive());
    EXPECT_EQ(child.transform().LocalPosition(), (Vector3{1, 2, 3}));
    EXPECT_EQ(child.transform().LocalRotation().y, picture.transform().LocalRotation().y);
    EXPECT_NE(child.transform().LocalRotation().y, 0.0f);
    EXPECT_EQ(child.transform().LocalScale(), (Vector3{2, 2, 2}));
}

TEST_F(ReferenceTest, TemplateCopiesOfAnySizeRepointEveryInnerReferenceAndKeepTheHierarchy) {
    GameObject* anchor = nullptr;
    Load([&](Scene& s) { anchor = &s.CreateObject("anchor"); });
    // Small templates (the game's food and segments) and one with more objects and components
    // than a copy looks through one by one. Each template has a chain of segments, each
    // following the one before, and a second branch of the root added after the chain, so
    // that a parent is often not the object just before its child.
    for (const int length : {2, 40}) {
        SCOPED_TRACE(length);
        Template chain("chain");
        Body& body = chain.Root().AddComponent<Body>();
        body.outside = anchor;
        GameObject* parent = &chain.Root();
        Segment* previous = nullptr;
        for (int i = 0; i < length; ++i) {
            GameObject& link = chain.AddChild(*parent, "link" + std::to_string(i));
            Segment& seg = link.AddComponent<Segment>();
            seg.spacing = float(i);
            if (previous) seg.leader = &previous->transform();
            previous = &seg;
            parent = &link;
        }
        body.tail = previous;
        chain.AddChild(chain.Root(), "side");

        GameObject& copy = scene().Instantiate(chain);
        const std::vector<Segment*> copied = [&] {
            std::vector<Segment*> found;
            for (Segment* seg : scene().FindAll<Segment>())
                if (&seg->transform().Root() == &copy.transform()) found.push_back(seg);
            return found;
        }();
        ASSERT_EQ(copied.size(), size_t(length));
        for (int i = 0; i < length; ++i) {
            const Segment& seg = *copied[size_t(i)];
            EXPECT_EQ(seg.gameObject().name, "link" + std::to_string(i));
            EXPECT_EQ(seg.spacing, float(i));
            const Transform* up = seg.transform().Parent();
            ASSERT_NE(up, nullptr);
            EXPECT_EQ(up, i == 0 ? &copy.transform() : &copied[size_t(i) - 1]->transform());
            if (i > 0) {
                EXPECT_EQ(seg.leader.Get(), &copied[size_t(i) - 1]->transform());
            }
        }
        const Body* copiedBody = copy.GetComponent<Body>();
        ASSERT_NE(copiedBody, nullptr);
        EXPECT_EQ(copiedBody->tail.Get(), copied.back());
        EXPECT_TRUE(copiedBody->outside.Is(anchor));
        size_t rootChildren = 0;
        for (const Transform* child : copy.transform().Children()) {
            ++rootChildren;
            EXPECT_EQ(child->Parent(), &copy.transform());
        }
        EXPECT_EQ(rootChildren, 2u) << "the chain's first link and the side branch";
    }
}

class Keeper : public ComponentOf<Keeper> {
  public:
    const char* TypeName() const override { return "Keeper"; }
    static Ref<Keeper> instance;
    void Created() override {
        if (instance && !instance.Is(this)) {
            GetScene().Destroy(gameObject());  // the copy that comes with a reload removes itself
            return;
        }
        instance = this;
        GetScene().KeepAcrossLoads(gameObject());
    }
};
Ref<Keeper> Keeper::instance;

TEST_F(ReferenceTest, ReloadKeepsOnlyKeptObjectsAndSlotsAreOverwrittenNotCleared) {
    Keeper::instance = nullptr;
    Body::instance = nullptr;
    Load([](Scene& s) {
        s.CreateObject("keeper").AddComponent<Keeper>();
        s.CreateObject("body").AddComponent<Body>();
        s.CreateObject("scenery");
    });
    Frames(2);
    Keeper* firstKeeper = Keeper::instance.Get();
    Ref<Body> firstBody = Body::instance;
    ASSERT_TRUE(firstKeeper);
    engine.SetTimeScale(0.5f);
    engine.ReloadCurrentScene();
    Frames(1);
    EXPECT_TRUE(Keeper::instance.Is(firstKeeper)) << "the kept object survives the reload";
    EXPECT_EQ(scene().FindAll<Keeper>().size(), 1u);
    EXPECT_FALSE(firstBody) << "the old scene's objects are gone";
    EXPECT_TRUE(Body::instance) << "the new scene's component took the slot";
    EXPECT_EQ(engine.TimeScale(), 0.5f) << "the time scale survives a reload";
    EXPECT_EQ(engine.LoadCount(), 2u);
    Frames(1);
    EXPECT_EQ(scene().LiveObjectCount(), 3u);
}

}  // namespace

namespace {

// The destroyer ticks first; the watcher ticks after it in the same phase and looks at what
// was destroyed.

class Watcher : public ComponentOf<Watcher> {
  public:
    const char* TypeName() const override { return "Watcher"; }
    Ref<GameObject> root;
    Ref<Segment> childPart;
    int emptyInTick = -1;
    void FrameTick() override {
        if (emptyInTick < 0 && !root) emptyInTick = !childPart && childPart.Get() == nullptr;
    }
};

// The ids a destruction retires, in its order: each object's components, then the object,
// then its children.
void Retired(const GameObject& object, std::vector<InstanceId>& out) {
    for (const auto& component : object.Components())
        out.push_back(component->GetInstanceId());
    out.push_back(object.GetInstanceId());
    for (const Transform* child : object.transform().Children())
        Retired(child->gameObject(), out);
}

}  // namespace

// A tick that destroys thousands of objects leaves their ids to be retired over later frames.
// Whatever is made meanwhile gets exactly the id an immediate retirement would have given it
// (the last one retired), and references read empty from the moment of destruction. In a
// scene swept in stages, and in a small one, which retires the ids in smaller shares and
// compacts its lists in one pass once they are gone.
struct Victims {
    int victims, others;
};
class HeldIdsTest : public ReferenceTest, public ::testing::WithParamInterface<Victims> {};

TEST_P(HeldIdsTest, IdsOfObjectsDestroyedInTicksRetireLaterInTheOrderTheyWouldHaveAtOnce) {
    const int kVictims = GetParam().victims, kOthers = GetParam().others;
    Destroyer* reaper = nullptr;
    Watcher* watcher = nullptr;
    std::vector<GameObject*> victims;
    Load([&](Scene& s) {
        reaper = &s.CreateObject("reaper").AddComponent<Destroyer>();
        watcher = &s.CreateObject("watcher").AddComponent<Watcher>();
        for (int i = 0; i < kVictims; ++i) {
            GameObject& root = s.CreateObject("food");
            root.AddComponent<Segment>();
            s.CreateObject("picture", &root.transform()).AddComponent<Segment>();
            victims.push_back(&root);
        }
        for (int i = 0; i < kOthers; ++i)
            s.CreateObject("other");
    });
    Frames(1);
    GameObject& last = *victims.back();
    watcher->root = &last;
    watcher->childPart =
        last.transform().Children().begin().operator*()->gameObject().GetComponent<Segment>();
    // The free list as an immediate retirement would leave it: the last id retired on top.
    std::vector<InstanceId> expected;
    for (GameObject* victim : victims)
        Retired(*victim, expected);
    reaper->victims = victims;
    Frames(1);
    EXPECT_EQ(watcher->emptyInTick, 1);
    EXPECT_EQ(scene().FindAll<Segment>().size(), 0u);

    auto next = [&expected] {
        InstanceId id = expected.back();
        expected.pop_back();
        return InstanceId{id.index, id.generation + 1};
    };
    auto make = [&](int count) {
        for (int i = 0; i < count; ++i) {
            GameObject& made = scene().CreateObject("new");
            const InstanceId object = next(), transform = next();
            ASSERT_EQ(made.GetInstanceId(), object);
            ASSERT_EQ(made.transform().GetInstanceId(), transform);
            ASSERT_EQ(made.AddComponent<Segment>().GetInstanceId(), next());
        }
    };
    // Before the first retiring sweep: the newest destroyed hierarchies are retired first.
    make(5);
    // One destroyed outside the ticks meanwhile: its ids are the next to be taken.
    GameObject& early = scene().CreateObject("early");
    ASSERT_EQ(early.GetInstanceId(), next());
    ASSERT_EQ(early.transform().GetInstanceId(), next());
    Retired(early, expected);
    scene().Destroy(early);
    make(3);
    Frames(1);  // the oldest retired now
    make(4);
    Frames(40);  // the sweep ends and releases the memory
    make(4);
    EXPECT_FALSE(watcher->root);
    EXPECT_FALSE(watcher->childPart);
    EXPECT_EQ(scene().ObjectCount(), size_t(kOthers + 2 + 16));
}

INSTANTIATE_TEST_SUITE_P(BigOrSmallScene, HeldIdsTest,
                         ::testing::Values(Victims{6000, 30000}, Victims{1500, 8000}));

// A load destroys every root but the kept ones, each with its hierarchy; the ids go back in
// exactly that order whatever the shape (a big family whose children joined out of creation
// order, grandchildren, an object destroyed before the load), so the new scene takes the last
// one retired first, and the kept hierarchy stays whole in every list. The load holds the old
// scene's ids, to be retired as they are taken and over the sweeps after: references to it
// read empty at once all the same, and the ids come out in the same order whether taken
// before, while or after the sweeps retire the held ones, for a scene made at its load or
// grown after its first frame.
class LoadIdsTest : public EngineFixture, public ::testing::WithParamInterface<int> {};

TEST_P(LoadIdsTest, ALoadRetiresTheOldScenesIdsInTheOrderOfDestroyingEachRootInTurn) {
    const int madeAfterFirstFrame = GetParam();
    Keeper::instance = nullptr;
    GameObject* keptChild = nullptr;
    GameObject* family = nullptr;
    engine.RegisterScene(1, "next", [](Scene&) {});
    Load([&](Scene& s) {
        GameObject& early = s.CreateObject("early");  // made before its parent
        early.AddComponent<Segment>();
        GameObject& keeper = s.CreateObject("keeper");
        keeper.AddComponent<Keeper>();
        keptChild = &s.CreateObject("kept child", &keeper.transform());
        keptChild->AddComponent<Segment>();
        family = &s.CreateObject("family");
        std::vector<GameObject*> children, grandchildren;
        for (int i = 0; i < 40; ++i) {
            GameObject& child = s.CreateObject("child", &family->transform());
            child.AddComponent<Segment>();
            if (i % 3 == 0)
                grandchildren.push_back(&s.CreateObject("grandchild", &child.transform()));
            children.push_back(&child);
        }
        children[5]->transform().SetParent(nullptr);  // leaves and joins again, at the end
        children[5]->transform().SetParent(&family->transform());
        early.transform().SetParent(&grandchildren[2]->transform());
        s.Destroy(*children[9]);  // gone before the load, still in memory
        for (int i = 0; i < 30; ++i)
            s.CreateObject("leaf").AddComponent<Segment>();
    });
    Frames(1);
    for (int i = 0; i < madeAfterFirstFrame; ++i)
        scene().CreateObject("later leaf").AddComponent<Segment>();
    std::vector<InstanceId> expected;
    for (const auto& object : scene().Objects())
        if (!object->IsDestroyed() && !object->transform().Parent() && !object->IsPersistent())
            Retired(*object, expected);
    ASSERT_GT(expected.size(), 200u);
    const size_t live = scene().LiveObjectCount();
    const size_t kept = 2;
    // Destroyed first, so among the held ids when any are held.
    Ref<GameObject> oldFamily(family);
    Ref<Segment> oldChildPart(
        family->transform().Children().begin().operator*()->gameObject().GetComponent<Segment>());
    ASSERT_TRUE(oldChildPart);

    engine.LoadScene(1);
    EXPECT_FALSE(oldFamily);
    EXPECT_FALSE(oldChildPart);
    EXPECT_EQ(scene().LiveObjectCount(), kept);
    EXPECT_EQ(scene().ObjectCount(), kept) << "the old objects left the list";
    ASSERT_EQ(scene().FindAll<Segment>().size(), 1u);
    EXPECT_EQ(&scene().FindAll<Segment>().front()->gameObject(), keptChild);
    EXPECT_EQ(scene().FindAll<Keeper>().size(), 1u);
    EXPECT_EQ(scene().FindAll<Transform>().size(), kept);
    auto make = [&](size_t count) {
        for (size_t made = 0; made < count; ++made) {
            GameObject& object = scene().CreateObject("new");
            InstanceId id = expected.back();
            expected.pop_back();
            ASSERT_EQ(object.GetInstanceId(), (InstanceId{id.index, id.generation + 1})) << made;
            id = expected.back();
            expected.pop_back();
            ASSERT_EQ(object.transform().GetInstanceId(),
                      (InstanceId{id.index, id.generation + 1}));
        }
    };
    // Some at once, some after the frames the held ids wait, some once all are retired.
    const size_t total = live - kept;
    make(total / 2);
    Frames(3);
    make(total / 4);
    Frames(3);
    make(total - total / 2 - total / 4);
    Frames(3);
    EXPECT_FALSE(oldFamily);
    EXPECT_FALSE(oldChildPart);
    EXPECT_EQ(scene().LiveObjectCount(), kept + total);
}

INSTANTIATE_TEST_SUITE_P(MadeAtLoadOrGrownAfter, LoadIdsTest, ::testing::Values(0, 300));
