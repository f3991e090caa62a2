/*
 * Checks how a scene turns into the flat list a window draws: sprites placed by the camera,
 * widgets laid out by their canvases, and the targets that take presses. Each test adds objects to
 * a scene holding just a camera, builds the list for a window size and compares it with pixels
 * worked out by hand or with the engine's own layout. The order in the list is the drawing order,
 * so tests read it by index. Widget layouts count y up from the bottom while the list counts it
 * down from the top, which is why several expected values are subtracted from the window's height.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "frontend/core/DrawList.h"
#include "platform/math/Quaternion.h"
#include "platform/render/SpriteRenderer.h"
#include "support/EngineFixture.h"

using namespace platform;
using frontend::BuildDrawList;
using frontend::DrawList;
using frontend::WidgetKind;
using testing_support::EngineFixture;

namespace {

// The object's name doubles as the sprite name, so a list entry can be traced back to it.
SpriteRenderer& Sprite(Scene& scene, const char* name, Vector3 at, int order = 0) {
    GameObject& o = scene.CreateObject(name);
    o.transform().SetPosition(at);
    auto& r = o.AddComponent<SpriteRenderer>();
    r.sprite = name;
    r.sortingOrder = order;
    return r;
}

// Anchors at the parent's lower left corner make min and max plain offsets inside it.
GameObject& Widget(Scene& scene, const char* name, Transform* parent, Vector2 min, Vector2 max) {
    GameObject& o = scene.CreateObject(name, parent);
    auto& layout = o.AddComponent<RectLayout>();
    layout.anchorMin = layout.anchorMax = {0, 0};
    layout.offsetMin = min;
    layout.offsetMax = max;
    return o;
}

// A camera 10 units high on an 800 x 600 window: 30 pixels a unit, centred on (2, 1).
class DrawListTest : public EngineFixture {
  protected:
    void SetUp() override {
        Load([](Scene& s) {
            GameObject& camera = s.CreateObject("camera");
            camera.transform().SetPosition({2, 100, 1});
            camera.AddComponent<Camera>().orthographicSize = 10;
        });
    }
    DrawList Build() { return BuildDrawList(scene(), 800, 600); }
};

TEST_F(DrawListTest, SpritesArePlacedByTheCameraAndHigherOnesComeLater) {
    // Here y is height and affects the drawing order, not the place on screen. The high sprite is
    // created first, so the expected order cannot come from creation order.
    SpriteRenderer& high = Sprite(scene(), "high", {2, 5, 1});
    SpriteRenderer& low = Sprite(scene(), "low", {3, 1, 1});
    low.size = {2, 1};
    low.transform().SetLocalScale({2, 2, 2});
    low.transform().SetRotation(Quaternion::AngleAxis(kHalfPi, Vector3::Up()));
    Sprite(scene(), "layered", {2, -50, 1}, /*order=*/1);
    (void)high;

    const DrawList list = Build();
    ASSERT_TRUE(list.hasCamera);
    ASSERT_EQ(list.sprites.size(), 3u);
    EXPECT_EQ(list.sprites[0].sprite, "low");
    EXPECT_EQ(list.sprites[1].sprite, "high");
    EXPECT_EQ(list.sprites[2].sprite, "layered") << "a higher sorting order wins over height";

    // The centre is 400 + (3 - 2) * 30 = 430, the width 2 * 2 * 30 = 120 and the length 1 * 2 * 30
    // = 60.
    const auto& s = list.sprites[0];
    EXPECT_FLOAT_EQ(s.center.x, 430);  // one unit right of the camera
    EXPECT_FLOAT_EQ(s.center.y, 300);
    EXPECT_FLOAT_EQ(s.width, 120);  // 2 units wide at scale 2
    EXPECT_FLOAT_EQ(s.length, 60);  // 1 unit long at scale 2
    EXPECT_NEAR(s.angleDegrees, 90, 1e-3f) << "heading +X turns the picture's top to the right";
    EXPECT_FLOAT_EQ(list.sprites[1].center.y, 300);
}

TEST_F(DrawListTest, OnlyLiveDrawnVisibleSpritesInTheViewAreListed) {
    Sprite(scene(), "shown", {2, 0, 1});
    // 26.67 units fit across 800 pixels, so the view runs from x -11.33 to 15.33 and 40 lies well
    // outside.
    Sprite(scene(), "off screen", {40, 0, 1});
    // The view ends at x 15.33; this one reaches 1.41 units from its centre.
    Sprite(scene(), "edge pokes in", {16.3f, 0, 1}).size = {2, 2};
    // Each sprite from here on has one property of its own that keeps it out of the list.
    Sprite(scene(), "not drawn", {2, 0, 1}).drawn = false;
    Sprite(scene(), "faded out", {2, 0, 1}).color.a = 0;
    Sprite(scene(), "inactive", {2, 0, 1}).gameObject().SetActive(false);
    Sprite(scene(), "lost in space", {NAN, 0, 1});
    Sprite(scene(), "endless", {2, 0, 1}).size = {INFINITY, 1};
    GameObject& gone = Sprite(scene(), "destroyed", {2, 0, 1}).gameObject();
    scene().Destroy(gone);

    const DrawList list = Build();
    std::vector<std::string> names;
    for (const auto& s : list.sprites)
        names.push_back(s.sprite);
    EXPECT_EQ(names, (std::vector<std::string>{"shown", "edge pokes in"}));
}

TEST_F(DrawListTest, CanvasesDrawInSortOrderWithWidgetsInHierarchyOrderScaledToTheWindow) {
    // Reference 400 x 300 on 800 x 600: scale 2.
    GameObject& top = scene().CreateObject("top canvas");
    auto& topCanvas = top.AddComponent<Canvas>();
    topCanvas.referenceWidth = 400;
    topCanvas.referenceHeight = 300;
    topCanvas.sortOrder = 5;
    GameObject& panel = Widget(scene(), "panel", &top.transform(), {10, 20}, {110, 70});
    panel.AddComponent<Image>().cornerRadius = 8;
    Label& label =
        Widget(scene(), "label", &panel.transform(), {0, 0}, {50, 25}).AddComponent<Label>();
    label.text = "Score";
    label.fontSize = 20;
    Widget(scene(), "hidden", &panel.transform(), {0, 0}, {5, 5}).AddComponent<Label>().text =
        "never";
    // Hidden through its object, after which its label must add no widget.
    scene().Find("hidden")->SetActive(false);

    // Created second but left at the default sort order, which is below 5, so it has to come
    // first.
    GameObject& back = scene().CreateObject("back canvas");
    auto& backCanvas = back.AddComponent<Canvas>();
    backCanvas.referenceWidth = 400;
    backCanvas.referenceHeight = 300;
    Widget(scene(), "backdrop", &back.transform(), {0, 0}, {400, 300}).AddComponent<Image>();

    const DrawList list = Build();
    ASSERT_EQ(list.widgets.size(), 3u);
    EXPECT_EQ(list.widgets[0].kind, WidgetKind::Box) << "the lower sort order first";
    EXPECT_FLOAT_EQ(list.widgets[0].rect.width, 800);
    const auto& box = list.widgets[1];
    EXPECT_EQ(box.kind, WidgetKind::Box);
    EXPECT_FLOAT_EQ(box.rect.x, 20);
    // Offsets 20 to 70 become 40 to 140 pixels from the bottom; the top edge at 140 gives y 460.
    EXPECT_FLOAT_EQ(box.rect.y, 600 - 140);  // its top at reference y 70
    EXPECT_FLOAT_EQ(box.rect.width, 200);
    EXPECT_FLOAT_EQ(box.cornerPixels, 16);
    const auto& text = list.widgets[2];
    EXPECT_EQ(text.kind, WidgetKind::Text);
    EXPECT_EQ(text.text, "Score");
    EXPECT_FLOAT_EQ(text.fontPixels, 40);
    // The label starts at the panel's lower corner, 40 pixels up, and is 25 * 2 = 50 high, so y is
    // 510.
    EXPECT_FLOAT_EQ(text.rect.y, 600 - 40 - 50) << "placed inside its parent";
}

TEST_F(DrawListTest, OnAPhoneEdgeAnchoredWidgetsReachTheWindowsEdges) {
    GameObject& root = scene().CreateObject("canvas");
    root.AddComponent<Canvas>();  // 1920 x 1080
    GameObject& corner = Widget(scene(), "corner", &root.transform(), {-200, 0}, {0, 100});
    corner.GetComponent<RectLayout>()->anchorMin =
        corner.GetComponent<RectLayout>()->anchorMax = {1, 0};
    corner.AddComponent<Image>();
    GameObject& dim = scene().CreateObject("dim", &root.transform());
    auto& fill = dim.AddComponent<RectLayout>();
    // Anchors at opposite corners with zero offsets stretch the widget over the whole window.
    fill.anchorMin = {0, 0};
    fill.anchorMax = {1, 1};
    fill.offsetMin = fill.offsetMax = {0, 0};
    dim.AddComponent<Image>();

    const DrawList list = BuildDrawList(scene(), 400, 800);
    ASSERT_EQ(list.widgets.size(), 2u);
    const auto& c = list.widgets[0].rect;
    EXPECT_NEAR(c.x + c.width, 400, 1e-3f) << "pinned to the right edge";
    EXPECT_NEAR(c.y + c.height, 800, 1e-3f) << "pinned to the bottom edge";
    // Scaling by width alone would give 200 * 400 / 1920, about 42 pixels, and fail this.
    EXPECT_GT(c.width, 60) << "and large enough to read, not a letterboxed sliver";
    const auto& d = list.widgets[1].rect;
    EXPECT_NEAR(d.x, 0, 1e-3f);
    EXPECT_NEAR(d.y, 0, 1e-3f);
    EXPECT_NEAR(d.width, 400, 1e-3f);
    EXPECT_NEAR(d.height, 800, 1e-3f);
}

TEST_F(DrawListTest, LayoutAtTheReferenceSizeAgreesWithTheEngines) {
    GameObject& root = scene().CreateObject("canvas");
    auto& canvas = root.AddComponent<Canvas>();
    canvas.referenceWidth = 1000;
    canvas.referenceHeight = 500;
    GameObject& panel = Widget(scene(), "panel", &root.transform(), {10, 20}, {610, 420});
    // With split anchors the offsets add to a stretched box: x runs from 100 + 10 to 900 + 610 and
    // y from 100 + 20 to 300 + 420, so the panel reaches past the window and is still listed.
    auto& stretch = *panel.GetComponent<RectLayout>();
    stretch.anchorMin = {0.1f, 0.2f};
    stretch.anchorMax = {0.9f, 0.6f};
    // A parent without a RectLayout has to resolve the same way on both sides, as inner is laid
    // out inside it.
    GameObject& bare = scene().CreateObject("no layout", &panel.transform());
    GameObject& inner = Widget(scene(), "inner", &bare.transform(), {-5, 5}, {30, 40});
    inner.GetComponent<RectLayout>()->anchorMax = {0.5f, 1};
    for (GameObject* o : {&panel, &bare, &inner})
        o->AddComponent<Image>();

    // One pixel a unit; the window counts y down from its top.
    const DrawList list = BuildDrawList(scene(), 1000, 500);
    ASSERT_EQ(list.widgets.size(), 3u);
    // Widgets come in hierarchy order, which is the order of this array. The panel's bottom of 120
    // and height of 600 give a drawn y of 500 - 120 - 600 = -220.
    for (size_t i = 0; i < 3; ++i) {
        const GameObject* o = std::vector<const GameObject*>{&panel, &bare, &inner}[i];
        const Rect engine = ResolveRect(*o);
        const frontend::ScreenRect& drawn = list.widgets[i].rect;
        EXPECT_FLOAT_EQ(drawn.x, engine.x) << o->name;
        EXPECT_FLOAT_EQ(drawn.y, 500 - engine.y - engine.height) << o->name;
        EXPECT_FLOAT_EQ(drawn.width, engine.width) << o->name;
        EXPECT_FLOAT_EQ(drawn.height, engine.height) << o->name;
    }
}

// A card built once, wide for a landscape window and tall for an upright one, drawn as the
// window turns: each frame takes the box and the kept area of the window's shape then.
TEST_F(DrawListTest, APanelWithAPortraitPlacementFollowsTheWindowAsItTurns) {
    GameObject& root = scene().CreateObject("canvas");
    auto& canvas = root.AddComponent<Canvas>();  // 1920 x 1080
    // Each kept area is the card plus 10 units on every side: the card is 1640 x 920 in landscape
    // and 960 x 1750 in portrait.
    canvas.keepWidth = 1660;
    canvas.keepHeight = 940;
    canvas.portraitKeepWidth = 980;
    canvas.portraitKeepHeight = 1770;
    GameObject& card = scene().CreateObject("card", &root.transform());
    auto& wide = card.AddComponent<RectLayout>();
    wide.offsetMin = {-820, -460};
    wide.offsetMax = {820, 460};
    wide.portrait = LayoutBox{{0.5f, 0.5f}, {0.5f, 0.5f}, {-480, -875}, {480, 875}};
    card.AddComponent<Image>();

    // The expected scale is the smallest of sqrt(width / 1920 * height / 1080) and the window's
    // sides over the kept area's. For 360 x 800 these are 0.373, 0.367 and 0.452, so 360 / 980
    // wins. For 700 x 700 the wide box applies, giving 0.486, 0.422 and 0.745, so 700 / 1660 wins.
    struct Case {
        const char* what;
        float width, height;
        float scale, cardWidth, cardHeight;
    } cases[] = {
        {"desktop", 1280, 720, 1280.0f / 1920, 1640, 920},
        {"phone upright: the narrow keep", 360, 800, 360.0f / 980, 960, 1750},
        {"turned to landscape", 800, 360, std::sqrt(800.0f / 1920 * 360.0f / 1080), 1640, 920},
        {"square", 700, 700, 700.0f / 1660, 1640, 920},
        {"upright again", 450, 900, std::sqrt(450.0f / 1920 * 900.0f / 1080), 960, 1750},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The same scene is listed again for each size, so the shape must be judged on each call
        // and not remembered.
        const DrawList list = BuildDrawList(scene(), c.width, c.height);
        ASSERT_EQ(list.widgets.size(), 1u);
        const frontend::ScreenRect& r = list.widgets[0].rect;
        EXPECT_NEAR(r.width, c.cardWidth * c.scale, 1e-2f);
        EXPECT_NEAR(r.height, c.cardHeight * c.scale, 1e-2f);
        EXPECT_NEAR(r.x + r.width / 2, c.width / 2, 1e-2f) << "centred";
        EXPECT_NEAR(r.y + r.height / 2, c.height / 2, 1e-2f);
    }
}

TEST_F(DrawListTest, ControlsAreHitTargetsAndAPanelAboveThemBlocks) {
    GameObject& root = scene().CreateObject("canvas");
    auto& canvas = root.AddComponent<Canvas>();
    canvas.referenceWidth = 800;
    canvas.referenceHeight = 600;
    // Later siblings lie on top: the stick fills the left half, the button covers part of it, and
    // the panel covers the top 200 pixels of the window.
    Widget(scene(), "stick", &root.transform(), {0, 0}, {400, 600}).AddComponent<Joystick>();
    GameObject& button = Widget(scene(), "button", &root.transform(), {100, 100}, {300, 200});
    button.AddComponent<Button>();
    Widget(scene(), "icon", &button.transform(), {0, 0}, {50, 100}).AddComponent<Image>();
    Widget(scene(), "panel", &root.transform(), {0, 400}, {800, 600}).AddComponent<Image>();

    const DrawList list = Build();
    auto kindAt = [&](float x, float y) {
        const frontend::HitTarget* t = frontend::HitTest(list, x, y);
        // HitTest returns null where nothing is hit, and -1 is used as a kind to stand for that.
        return t ? t->kind : frontend::TargetKind(-1);
    };
    EXPECT_EQ(kindAt(50, 550), frontend::TargetKind::Stick);  // reference (50, 50)
    EXPECT_EQ(kindAt(250, 450), frontend::TargetKind::Button);
    EXPECT_EQ(kindAt(120, 450), frontend::TargetKind::Button) << "its icon counts as the button";
    EXPECT_EQ(kindAt(50, 100), frontend::TargetKind::Blocker) << "the panel covers the stick";
    // Right of the stick, below the panel and off the button, so no target is there.
    EXPECT_EQ(kindAt(600, 300), frontend::TargetKind(-1));
}

}  // namespace
