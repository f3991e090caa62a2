#include <gtest/gtest.h>

#include "control/Controls.h"
#include "frontend/core/DrawList.h"
#include "frontend/core/EscapeKey.h"
#include "platform/ui/Widgets.h"
#include "scene/Scenes.h"
#include "snake/Snake.h"
#include "support/EngineFixture.h"

using namespace platform;
using frontend::HitTarget;
using frontend::TargetKind;
using testing_support::EngineFixture;

namespace {

/// The shipped arena's match controls as a window or a page reads them from its drawing list.
class InGameControlsTest : public EngineFixture {
  protected:
    void SetUp() override {
        game::Snake::player = nullptr;
        scene::RegisterScenes(engine);
        engine.LoadScene(scene::kArenaScene);
        Frames(1);
        ASSERT_EQ(app::PressControl(scene(), "OnPlayButton"), "");
        Frames(2);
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
TEST_F(InGameControlsTest, PauseAnswersOverTheJoysticksHalfWhichStillSteersAroundIt) {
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

}  // namespace
