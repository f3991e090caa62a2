/*
 * Drives a PointerRouter with scripted presses, moves and releases against a real canvas and
 * checks what the controls report. SetUp builds the scene and turns it into a DrawList once; the
 * tests then pass that list to the router with pointer positions in screen pixels. Each pointer id
 * keeps the control it went down on until it comes up, and most checks follow from that.
 */
#include <gtest/gtest.h>

#include "frontend/core/DrawList.h"
#include "frontend/core/PointerRouter.h"
#include "platform/ui/Binding.h"
#include "support/EngineFixture.h"

using namespace platform;
using frontend::ControlLook;
using frontend::kMousePointer;
using frontend::PointerRouter;
using testing_support::EngineFixture;

namespace {

class Counter : public ComponentOf<Counter> {
  public:
    const char* TypeName() const override { return "Counter"; }
    int presses = 0;
    void Count() { ++presses; }
};

// An 800 x 600 canvas at scale 1 (screen y = 600 - reference y):
//   joystick: the left half; sprint: x 600..700, y 400..500; button: x 500..700, y 100..200;
//   field: x 450..750, y 250..300.
class PointerRouterTest : public EngineFixture {
  protected:
    void SetUp() override {
        Load([this](Scene& s) {
            GameObject& root = s.CreateObject("canvas");
            auto& canvas = root.AddComponent<Canvas>();
            canvas.referenceWidth = 800;
            canvas.referenceHeight = 600;
            stick = &Widget(s, "stick", root, {0, 0}, {400, 600});
            // With a radius of 100, a drag of 50 pixels gives a deflection of 0.5.
            stick->AddComponent<Joystick>().radius = 100;
            sprint = &Widget(s, "sprint", root, {600, 100}, {700, 200});
            sprint->AddComponent<HoldButton>();
            GameObject& button = Widget(s, "button", root, {500, 400}, {700, 500});
            counter = &button.AddComponent<Counter>();
            // The press count is the visible effect of a click, so the tests can tell a fired
            // button from one that merely looks pressed.
            button.AddComponent<Button>().onClick = BIND_OPERATION(*counter, Counter, Count);
            buttonId = button.GetComponent<Button>()->GetInstanceId();
            field = &Widget(s, "field", root, {450, 300}, {750, 350}).AddComponent<InputField>();
        });
        // Built after the load so that it sees the finished canvas, and at the reference size so
        // that the scale is 1.
        list = frontend::BuildDrawList(scene(), 800, 600);
    }

    // Both anchors sit in the parent's lower left corner, so min and max are plain reference
    // coordinates with y upwards. The sprint control's 100 to 200 becomes 600 - 200 = 400 to 600 -
    // 100 = 500 on the screen.
    static GameObject& Widget(Scene& s, const char* name, GameObject& parent, Vector2 min,
                              Vector2 max) {
        GameObject& o = s.CreateObject(name, &parent.transform());
        auto& layout = o.AddComponent<RectLayout>();
        layout.anchorMin = layout.anchorMax = {0, 0};
        layout.offsetMin = min;
        layout.offsetMax = max;
        return o;
    }

    PointerRouter router;
    frontend::DrawList list;
    // These pointers refer to objects in the scene, which owns them; SetUp fills them in before
    // each test.
    GameObject* stick = nullptr;
    GameObject* sprint = nullptr;
    Counter* counter = nullptr;
    InstanceId buttonId;
    InputField* field = nullptr;
};

TEST_F(PointerRouterTest, OneFingerSteersWhileAnotherHoldsSprint) {
    router.Down(1, 200, 300, list);
    router.Move(1, 250, 250, list);  // 50 right, 50 up of where it landed
    router.Down(2, 650, 450, list);
    EXPECT_NEAR(router.Stick().horizontal, 0.5f, 1e-6f);
    EXPECT_NEAR(router.Stick().vertical, 0.5f, 1e-6f);
    EXPECT_TRUE(router.Holding("Jump"));
    // The base stays where the finger landed, although the finger itself has moved on to x = 250.
    EXPECT_EQ(router.StickBase().x, 200);

    // A third finger landing in the joystick area does not take the stick over.
    router.Down(3, 100, 100, list);
    router.Move(3, 0, 0, list);
    EXPECT_NEAR(router.Stick().horizontal, 0.5f, 1e-6f);

    router.Up(1, 250, 250, list);
    EXPECT_FALSE(router.StickHeld());
    EXPECT_EQ(router.Stick().horizontal, 0);
    EXPECT_TRUE(router.Holding("Jump")) << "the other finger still holds";
    // This point lies in the joystick's area, yet the finger keeps its sprint control and does not
    // start to steer.
    router.Move(2, 10, 10, list);
    EXPECT_TRUE(router.Holding("Jump")) << "sliding off keeps holding until release";
    router.Up(2, 10, 10, list);
    EXPECT_FALSE(router.Holding("Jump"));
}

TEST_F(PointerRouterTest, AButtonFiresOnlyWhenThePressStartsAndEndsOverIt) {
    router.Move(kMousePointer, 600, 150, list);
    EXPECT_EQ(router.LookOf(buttonId), ControlLook::Hovered);
    router.Down(kMousePointer, 600, 150, list);
    EXPECT_EQ(router.LookOf(buttonId), ControlLook::Pressed);
    EXPECT_EQ(counter->presses, 0) << "nothing happens on the way down";
    // The release is 10 pixels away from the press but still inside the button, which is enough
    // for a click.
    router.Up(kMousePointer, 610, 160, list);
    EXPECT_EQ(counter->presses, 1);

    router.Down(kMousePointer, 600, 150, list);
    router.Move(kMousePointer, 790, 590, list);
    EXPECT_EQ(router.LookOf(buttonId), ControlLook::Normal) << "dragged off";
    router.Up(kMousePointer, 790, 590, list);
    // The reverse of the drag above: the press begins on empty canvas and ends over the button,
    // and must not count either.
    router.Down(kMousePointer, 790, 590, list);
    router.Up(kMousePointer, 600, 150, list);
    EXPECT_EQ(counter->presses, 1) << "dragged off, and started elsewhere";
}

TEST_F(PointerRouterTest, ControlsThatStopBeingLiveLetTheirPointersGo) {
    router.Down(1, 100, 300, list);
    router.Move(1, 200, 300, list);
    router.Down(2, 650, 450, list);
    ASSERT_TRUE(router.StickHeld());
    // Two ways for a control to stop being live, switched off and destroyed. Refresh has to let go
    // of both without any further pointer event.
    stick->SetActive(false);
    scene().Destroy(*sprint);
    router.Refresh();
    EXPECT_FALSE(router.StickHeld());
    EXPECT_EQ(router.Stick().horizontal, 0);
    EXPECT_FALSE(router.Holding("Jump"));
    // Having the joystick back does not restore the old grip, since a control is taken when a
    // pointer goes down, not when it moves.
    stick->SetActive(true);
    router.Move(1, 300, 300, list);
    EXPECT_FALSE(router.StickHeld()) << "the finger stays inert until it comes up";
}

TEST_F(PointerRouterTest, ClickingTheFieldFocusesItAndClickingElsewhereDoesNot) {
    router.Down(kMousePointer, 500, 275, list);
    router.Up(kMousePointer, 500, 275, list);
    EXPECT_EQ(router.FocusedField(), field);
    // Focus is lost on the press itself, before any release, and pressing another control counts
    // as elsewhere.
    router.Down(kMousePointer, 600, 150, list);
    EXPECT_EQ(router.FocusedField(), nullptr);
}

}  // namespace
