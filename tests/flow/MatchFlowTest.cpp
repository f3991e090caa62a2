/*
 * Follows a match from the main menu to play, game over and play again, checking which canvases
 * are shown and what the length labels say. Controls are pressed as in play, but the game over is
 * brought about by hand, and frames are stepped so that labels, destruction and the reload take
 * effect.
 */
#include <gtest/gtest.h>

#include "control/Controls.h"
#include "flow/GameManager.h"
#include "scene/Scenes.h"
#include "snake/Snake.h"
#include "support/ShippedSceneFixture.h"

using namespace platform;
using testing_support::ShippedSceneFixture;

namespace {

/// The game's own arena scene.
class MatchFlowTest : public ShippedSceneFixture {
  protected:
    void Start() { LoadArena(); }
    /// The text of a label, shown or hidden.
    std::string Text(const char* label) {
        // Walks the whole object list because Find, which Shown relies on, passes over hidden
        // objects. Destroyed ones still in the list are skipped, and a missing label records a
        // failure and returns empty text, so the test goes on.
        for (const auto& o : scene().Objects())
            if (!o->IsDestroyed() && o->name == label) return o->GetComponent<Label>()->text;
        ADD_FAILURE() << "no label " << label;
        return {};
    }
    bool Shown(const char* name) { return scene().Find(name) != nullptr; }
};

TEST_F(MatchFlowTest, PlayStartsTheMatchAndTheLabelsShowCaptionThenPoints) {
    Start();
    EXPECT_TRUE(Shown("MainMenuCanvas"));
    EXPECT_FALSE(Shown("InGameCanvas"));
    EXPECT_EQ(game::Snake::LivePlayer(), nullptr);
    EXPECT_EQ(scene().FindFirst<game::GameManager>()->inGameLTString, "Length: ");

    ASSERT_EQ(app::PressControl(scene(), "OnPlayButton"), "");
    EXPECT_FALSE(Shown("MainMenuCanvas"));
    EXPECT_TRUE(Shown("InGameCanvas"));
    EXPECT_TRUE(Shown("InGameJoystickCanvas"));
    Frames(30);
    game::Snake* player = game::Snake::LivePlayer();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->snakePieces.size(), 18u);
    EXPECT_EQ(Text("InGameLengthText"), "Length: 450");
    player->points = -7;  // labels write plain digits and a minus sign, nothing else
    // Only the manager's tick is called, so the label is rewritten without a whole frame in which
    // the snake could change its points.
    scene().FindFirst<game::GameManager>()->FrameTick();
    EXPECT_EQ(Text("InGameLengthText"), "Length: -7");
}

TEST_F(MatchFlowTest, GameOverShowsThePanelAndPlayAgainReloadsWithFreshCaptions) {
    Start();
    ASSERT_EQ(app::PressControl(scene(), "OnPlayButton"), "");
    Frames(10);
    // Stands in for a death. The event comes before the destruction, and playerSnake must still be
    // set after it, since the next line follows it.
    game::GameManager::instance->OnGameOver_Event();
    scene().Destroy(*game::GameManager::instance->playerSnake);
    Frames(1);
    EXPECT_TRUE(scene().Find("GameOverCanvas"));
    EXPECT_FALSE(scene().Find("InGameCanvas"));
    const std::string frozen = Text("GameOverLengthText");
    Frames(10);
    EXPECT_EQ(Text("GameOverLengthText"), frozen)
        << "no live player: the labels keep their last text";

    // Frozen on purpose: a scale of 0 before the reload shows which step sets it back to 1.
    engine.SetTimeScale(0);
    ASSERT_EQ(app::PressControl(scene(), "OnGameOverPlayButton"), "");
    Frames(1);  // the reload happens at the end of this frame
    // The first load was the one in Start.
    EXPECT_EQ(engine.LoadCount(), 2u);
    EXPECT_EQ(engine.TimeScale(), 0.0f) << "the reload itself keeps the time scale";
    Frames(1);
    EXPECT_EQ(engine.TimeScale(), 1.0f) << "the new manager unfreezes the new scene";
    EXPECT_TRUE(scene().Find("MainMenuCanvas"));
    // The points of the last match must be gone, or the next ones would be added behind them.
    EXPECT_EQ(Text("InGameLengthText"), "Length: ");
    ASSERT_EQ(app::PressControl(scene(), "OnPlayButton"), "");
    Frames(2);
    EXPECT_EQ(Text("InGameLengthText"), "Length: 450")
        << "one number behind the caption, never two";
}

}  // namespace
