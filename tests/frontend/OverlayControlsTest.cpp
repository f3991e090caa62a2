/*
 * Checks two things read from the draw list of a real scene: where widgets anchored to world
 * objects land, and which button Escape presses. The fixture builds a camera, a canvas and a Probe
 * whose operations record their own names. Each check builds the draw list afresh, so changes to
 * active state, scale or lifetime show up in the next result. Controls are added step by step, and
 * later steps rely on those left active before.
 */
#include <gtest/gtest.h>

#include "frontend/core/DrawList.h"
#include "frontend/core/EscapeKey.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/WorldAnchor.h"
#include "support/EngineFixture.h"

using namespace platform;
using frontend::BuildDrawList;
using frontend::DrawList;
using testing_support::EngineFixture;

namespace {

// Both anchors sit at the parent's bottom-left corner, so min and max are plain offsets from there
// and the widget's size is max - min.
GameObject& Widget(Scene& scene, const char* name, Transform* parent, Vector2 min, Vector2 max) {
    GameObject& o = scene.CreateObject(name, parent);
    auto& layout = o.AddComponent<RectLayout>();
    layout.anchorMin = layout.anchorMax = {0, 0};
    layout.offsetMin = min;
    layout.offsetMax = max;
    return o;
}

// What Escape pressed, by operation.
class Probe : public ComponentOf<Probe> {
  public:
    const char* TypeName() const override { return "Probe"; }
    // Grows with every press, each name ending in a space, so a double press or a wrong one shows
    // in the comparison.
    std::string pressed;
    void PauseButton() { pressed += "pause "; }
    void ResumeButton() { pressed += "resume "; }
    void SettingsClose() { pressed += "close "; }
    void Other() { pressed += "other "; }
};

// A camera 10 units high on an 800 x 600 window (30 pixels a unit) centred on (2, 1), and a
// canvas of the window's size.
class OverlayControlsTest : public EngineFixture {
  protected:
    void SetUp() override {
        Load([this](Scene& s) {
            GameObject& camera = s.CreateObject("camera");
            camera.transform().SetPosition({2, 100, 1});
            camera.AddComponent<Camera>().orthographicSize = 10;
            GameObject& root = s.CreateObject("canvas");
            auto& c = root.AddComponent<Canvas>();
            // The reference size equals the window given to Build, so the canvas scale is 1 and
            // widget offsets can be read as pixels.
            c.referenceWidth = 800;
            c.referenceHeight = 600;
            canvas = &root;
            probe = &s.CreateObject("probe").AddComponent<Probe>();
        });
    }
    DrawList Build() { return BuildDrawList(scene(), 800, 600); }
    // Makes a button with an image on the canvas; the binding is moved into onClick, and pressing
    // it runs the chosen Probe operation.
    GameObject& Control(const char* name, Vector2 min, Vector2 max, Binding binding) {
        GameObject& o = Widget(scene(), name, &canvas->transform(), min, max);
        o.AddComponent<Image>();
        o.AddComponent<Button>().onClick = std::move(binding);
        return o;
    }
    // Clears the record first, so the result holds this press alone; it is empty when EscapeTarget
    // finds no button.
    std::string Escape() {
        probe->pressed.clear();
        if (Button* b = frontend::EscapeTarget(Build())) b->Press();
        return probe->pressed;
    }

    GameObject* canvas = nullptr;
    Probe* probe = nullptr;
};

TEST_F(OverlayControlsTest, AnAnchoredTagSitsAboveItsTargetAndTakesWhatIsInsideItAlong) {
    GameObject& head = scene().CreateObject("head");
    head.transform().SetPosition({3, 0, 1});
    GameObject& tag = Widget(scene(), "tag", &canvas->transform(), {0, 0}, {100, 20});
    tag.AddComponent<Label>().text = "Ada";
    auto& anchor = tag.AddComponent<WorldAnchor>();
    anchor.target = &head.transform();
    anchor.lift = 2;
    Widget(scene(), "badge", &tag.transform(), {0, 0}, {10, 10}).AddComponent<Image>();

    // Rectangles in draw order: the tag comes first and the badge inside it second.
    auto rects = [&] {
        const DrawList list = Build();
        std::vector<frontend::ScreenRect> r;
        for (const auto& w : list.widgets)
            r.push_back(w.rect);
        return r;
    };
    auto r = rects();
    ASSERT_EQ(r.size(), 2u);
    // The head at (3, 1) is at pixel (430, 300); two units up the screen is y 240.
    EXPECT_FLOAT_EQ(r[0].x, 430 - 50);
    // The anchor point is the tag's centre, so half of its 100 x 20 size is taken off to get the
    // top-left corner.
    EXPECT_FLOAT_EQ(r[0].y, 240 - 10);
    EXPECT_FLOAT_EQ(r[0].width, 100);
    EXPECT_FLOAT_EQ(r[1].x, 380) << "the badge at the tag's bottom-left corner";
    EXPECT_FLOAT_EQ(r[1].y, 240 + 10 - 10);

    head.transform().SetLocalScale({2, 2, 2});
    // The lift is scaled with the target: 2 units × 2 is 4 units, or 120 pixels above the head's
    // 300.
    EXPECT_FLOAT_EQ(rects().at(0).y, 300 - 120 - 10) << "a bigger head lifts its tag higher";

    head.SetActive(false);
    EXPECT_TRUE(rects().empty()) << "nothing to follow: the tag and its contents hide";
    head.SetActive(true);
    // The anchor was given this head's transform and is never reset, so a destroyed target must
    // hide the tag just as an inactive one does.
    scene().Destroy(head);
    EXPECT_TRUE(rects().empty());
}

TEST_F(OverlayControlsTest, EscapeClosesTheSettingsElseResumesElsePausesButNeverUnderAMenu) {
    EXPECT_EQ(Escape(), "") << "no control for it";
    // A button that Escape must pass over: it is active in every later step, yet "other" never
    // appears.
    Control("other", {0, 0}, {50, 50}, BIND_OPERATION(*probe, Probe, Other));
    GameObject& pause =
        Control("pause", {490, 500}, {570, 580}, BIND_OPERATION(*probe, Probe, PauseButton));
    EXPECT_EQ(Escape(), "pause ");

    Control("resume", {490, 500}, {570, 580}, BIND_OPERATION(*probe, Probe, ResumeButton));
    // Resume occupies the same rectangle as pause, so pause is hidden to leave one of them in
    // play.
    pause.SetActive(false);
    EXPECT_EQ(Escape(), "resume ");

    GameObject& close =
        Control("close", {700, 500}, {780, 580}, BIND_OPERATION(*probe, Probe, SettingsClose));
    EXPECT_EQ(Escape(), "close ") << "the settings panel closes before the game resumes";
    close.SetActive(false);

    // A menu drawn over the whole screen (a death menu) leaves the match's controls be.
    Widget(scene(), "menu", &canvas->transform(), {0, 0}, {800, 600}).AddComponent<Image>();
    // Resume is still active here, so the empty result comes from the menu image covering it, not
    // from a lack of candidates.
    EXPECT_EQ(Escape(), "");
}

}  // namespace
