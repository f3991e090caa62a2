/*
 * Drives snakes frame by frame and checks what their points decide: the length of the chain, the
 * scale of the body and the right to sprint, together with the speed a difficulty mode gives the
 * player. Points are raised to the starting points in the first frame, so the tests either spawn
 * at or above 450 or lower that floor themselves. The frame counts matter, because length, scale
 * and sprint cost all change step by step.
 */
#include <gtest/gtest.h>

#include "economy/PreferenceKeys.h"
#include "platform/math/Quaternion.h"
#include "support/ArenaFixture.h"

using namespace platform;
using testing_support::ArenaFixture;

namespace {

class SnakeBodyTest : public ArenaFixture {};

TEST_F(SnakeBodyTest, ChainFollowsPointsOneEntryPerFrame) {
    game::Snake& bot = Spawn(250, false);
    Frames(1);
    EXPECT_EQ(bot.points, 450) << "floored to the starting points in the first frame tick";
    EXPECT_EQ(bot.snakePieces.size(), 2u);
    // The first frame left 2 entries and the next 16 add one each, which makes 18.
    Frames(16);
    EXPECT_EQ(bot.snakePieces.size(), 18u) << "the floor: 450 / 25";
    EXPECT_EQ(bot.pieces.size(), bot.snakePieces.size() - 1);

    // The target is points / 25 in whole numbers, so 999 gives 39 where 1000 gives 40. The rows
    // run on from one another: 18 entries grow to 22, shrink to 18, grow to 40 and drop to 39.
    struct Step {
        int points;
        size_t entries;
    } steps[] = {{550, 22}, {450, 18}, {1000, 40}, {999, 39}};
    for (const auto& step : steps) {
        bot.points = step.points;
        const size_t before = bot.snakePieces.size();
        const size_t frames = before > step.entries ? before - step.entries : step.entries - before;
        for (size_t f = 1; f <= frames; ++f) {
            Frames(1);
            ASSERT_EQ(bot.snakePieces.size(), before > step.entries ? before - f : before + f)
                << "one segment per frame towards " << step.entries;
        }
        // Spare frames show that the length stays put once it has reached its target.
        Frames(3);
        EXPECT_EQ(bot.snakePieces.size(), step.entries) << step.points << " points";
    }
    EXPECT_EQ(bot.coins, 39);
}

TEST_F(SnakeBodyTest, ScaleEasesTowardsItsTargetByTheFrameDelta) {
    game::Snake& bot = Spawn(1000, false);
    Frames(1, 0.1f);
    EXPECT_NEAR(bot.referenceScale, 1.2f * 0.1f, 1e-6f) << "from 0 towards 1 + 1000/5000";
    Frames(300, 0.1f);
    EXPECT_NEAR(bot.referenceScale, 1.2f, 1e-5f);
    engine.SetTimeScale(0);
    // The target would now be 1 + 5000/5000 = 2, so any easing at time scale 0 would show.
    bot.points = 5000;
    Frames(10);
    EXPECT_NEAR(bot.referenceScale, 1.2f, 1e-5f) << "no easing while frozen";
}

TEST_F(SnakeBodyTest, SprintNeedsMoreThan300PointsAndTheRightTrigger) {
    struct Case {
        bool player;
        int points;
        bool jump, aiSprint;
        float multiplier;
    } cases[] = {
        {true, 301, true, false, 2},  {true, 300, true, false, 1},  {true, 301, false, true, 1},
        {false, 301, true, false, 1}, {false, 301, false, true, 2}, {false, 300, false, true, 1},
    };
    for (const auto& c : cases) {
        // Loads a new scene for each row, so no snake carries over. The engine and its input live
        // on, which is why the button is released at the end of the loop.
        SetUp();
        game::Snake& s = Spawn(c.points, c.player);
        // Without this the first frame would lift 300 and 301 to 450, and the threshold would not
        // be tested.
        s.startingPoints = 0;
        engine.GetInput().SetButton(Input::kJump, c.jump);
        Frames(1);
        s.aiModule->sprint = c.aiSprint;
        s.points = c.points;  // the first sprint step paid 5 points; put them back
        Frames(1);
        EXPECT_EQ(s.speedMultiplier, c.multiplier)
            << (c.player ? "player" : "bot") << " at " << c.points;
        engine.GetInput().SetButton(Input::kJump, false);
    }
}

TEST_F(SnakeBodyTest, PlayerSprintCostsFivePointsPerQuarterSecond) {
    game::Snake& player = Spawn(1000, true);
    Frames(1);
    EXPECT_EQ(player.points, 995) << "the first step ran before the sprint state was set";
    engine.GetInput().SetButton(Input::kJump, true);
    Frames(60);
    // Sixty frames are one second, or four payments of 5: 995 falls to 975. The tolerance of 5
    // allows for one payment more or less at the edges.
    EXPECT_NEAR(player.points, 975, 5) << "20 points per second of game time";
}

TEST_F(SnakeBodyTest, DifficultyModeSetsOnlyThePlayersSpeed) {
    struct Case {
        int mode;
        float speed;
    } cases[] = {{1, 25}, {3, 45}, {4, 55}, {0, 5}, {7, 5}};
    for (const auto& c : cases) {
        SetUp();
        preferences.SetInt(game::keys::kMode, c.mode);
        game::Snake& player = Spawn(450, true);
        Frames(1);
        game::Snake& bot = Spawn(450, false);
        Frames(1);
        EXPECT_EQ(player.speed, c.speed) << "mode " << c.mode;
        EXPECT_EQ(bot.speed, 5.0f) << "bots keep their template's speed";
    }
}

}  // namespace
