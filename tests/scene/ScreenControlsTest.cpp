#include <gtest/gtest.h>

#include "control/Controls.h"
#include "frontend/core/DrawList.h"
#include "frontend/core/EscapeKey.h"
#include "platform/ui/Widgets.h"
#include "support/ShippedSceneFixture.h"

using namespace platform;
using frontend::HitTarget;
using frontend::TargetKind;
using testing_support::ShippedSceneFixture;

namespace {

bool InShop(const GameObject& o) {
    for (const Transform* t = &o.transform(); t; t = t->Parent())
        if (t->gameObject().name == "SkinMenu") return true;
    return false;
}

/// The shipped arena's controls as a window or a page reads them from its drawing list.
class ScreenControlsTest : public ShippedSceneFixture {
  protected:
    void SetUp() override {
        ShippedSceneFixture::SetUp();
        LoadArena();
    }
    const Component* Of(const char* object) {
        GameObject* o = scene().Find(object);
        if (!o) return nullptr;
        if (auto* b = o->GetComponent<Button>()) return b;
        if (auto* h = o->GetComponent<HoldButton>()) return h;
        return nullptr;
    }
    /// The target a press at the centre of this object's control lands on.
    static const HitTarget* AtCentreOf(const frontend::DrawList& list, const Component* control) {
        if (!control) return nullptr;
        for (const HitTarget& t : list.targets)
            if (t.control.Id() == control->GetInstanceId()) {
                const Vector2 c = t.rect.Center();
                return frontend::HitTest(list, c.x, c.y);
            }
        return nullptr;
    }
};

// The pause control lies in the joystick's half of the screen, at every window shape: a
// press or Escape reaches it, while the rest of that half still drives the stick.
TEST_F(ScreenControlsTest, PauseAnswersOverTheJoysticksHalfWhichStillSteersAroundIt) {
    ASSERT_EQ(app::PressControl(scene(), "OnPlayButton"), "");
    Frames(2);
    for (auto [width, height] : {std::pair{1280.0f, 720.0f}, {720.0f, 1280.0f}, {800.0f, 600.0f}}) {
        SCOPED_TRACE(testing::Message() << width << " x " << height);
        const frontend::DrawList list = frontend::BuildDrawList(scene(), width, height);
        const Component* pause = Of("PauseButton");
        const HitTarget* onPause = AtCentreOf(list, pause);
        ASSERT_NE(onPause, nullptr);
        EXPECT_EQ(onPause->control.Id(), pause->GetInstanceId());
        EXPECT_EQ(frontend::EscapeTarget(list), pause);

        const HitTarget* onStick = frontend::HitTest(list, width * 0.25f, height * 0.7f);
        ASSERT_NE(onStick, nullptr);
        EXPECT_EQ(onStick->kind, TargetKind::Stick);
        const HitTarget* onSprint = AtCentreOf(list, Of("SprintButton"));
        ASSERT_NE(onSprint, nullptr);
        EXPECT_EQ(onSprint->kind, TargetKind::Hold);
    }

    ASSERT_EQ(app::PressControl(scene(), "PauseButton"), "");
    Frames(1);
    const frontend::DrawList paused = frontend::BuildDrawList(scene(), 1280, 720);
    const HitTarget* under = frontend::HitTest(paused, 1280 * 0.25f, 720 * 0.7f);
    EXPECT_TRUE(!under || under->kind != TargetKind::Stick) << "paused, the stick is gone";
    const Component* resume = Of("ResumeButton");
    ASSERT_NE(resume, nullptr);
    EXPECT_EQ(frontend::EscapeTarget(paused), resume);
}

// The face shop's card is wider than a portrait phone shows at the menus' scale: it is drawn
// smaller there, so its close control and every other lies inside the window.
TEST_F(ScreenControlsTest, EveryControlOfTheFaceShopLiesInsideTheWindowAtEveryShape) {
    ASSERT_EQ(app::PressControl(scene(), "SkinButton"), "");
    Frames(1);
    for (auto [width, height] :
         {std::pair{720.0f, 1600.0f}, {1600.0f, 720.0f}, {800.0f, 600.0f}, {1280.0f, 720.0f}}) {
        SCOPED_TRACE(testing::Message() << width << " x " << height);
        const frontend::DrawList list = frontend::BuildDrawList(scene(), width, height);
        int buttons = 0;
        for (const HitTarget& t : list.targets) {
            if (t.kind != TargetKind::Button) continue;
            const auto* button = static_cast<const Button*>(t.control.Get());
            if (!button || !InShop(button->gameObject())) continue;
            ++buttons;
            EXPECT_TRUE(t.rect.x >= 0 && t.rect.y >= 0 && t.rect.x + t.rect.width <= width &&
                        t.rect.y + t.rect.height <= height)
                << button->gameObject().name << " at " << t.rect.x << ", " << t.rect.y;
        }
        EXPECT_GE(buttons, 23) << "the twenty faces, select, the plus and the close control";
        const HitTarget* close = AtCentreOf(list, Of("SkinMenuClose"));
        ASSERT_NE(close, nullptr);
        EXPECT_EQ(close->control.Id(), Of("SkinMenuClose")->GetInstanceId());
    }
}

// Held upright, a phone draws the shop in its narrow shape: the faces and their prices about
// as large as with the phone turned, not the wide card shrunk to fit across.
TEST_F(ScreenControlsTest, OnAnUprightPhoneTheShopsFacesAreAboutAsLargeAsTurned) {
    ASSERT_EQ(app::PressControl(scene(), "SkinButton"), "");
    Frames(1);
    const auto tileAndPrice = [&](float width, float height) {
        const frontend::DrawList list = frontend::BuildDrawList(scene(), width, height);
        const Component* tile = Of("FaceTile 7");
        float side = 0, price = 0;
        for (const frontend::WidgetDraw& w : list.widgets) {
            if (!tile || w.control != tile->GetInstanceId()) continue;
            if (w.kind == frontend::WidgetKind::Box) side = w.rect.width;
            if (w.kind == frontend::WidgetKind::Text) price = w.fontPixels;
        }
        return std::pair{side, price};
    };
    const auto [turnedSide, turnedPrice] = tileAndPrice(800, 360);
    const auto [uprightSide, uprightPrice] = tileAndPrice(360, 800);
    ASSERT_GT(turnedSide, 0);
    ASSERT_GT(turnedPrice, 0);
    EXPECT_GE(uprightSide, 0.7f * turnedSide) << uprightSide << " px against " << turnedSide;
    EXPECT_GE(uprightPrice, 0.7f * turnedPrice) << uprightPrice << " px against " << turnedPrice;
    EXPECT_GE(uprightPrice, 10) << "a price a player reads on a phone";
}

}  // namespace
