/*
 * Checks how bots are created, replaced and steered by stepping an arena frame by frame and
 * reading the snakes back. The population object makes the bots and answers deaths; steering is
 * read from aiModule->direction, the offset from the head to the place the bot is going. The flee
 * and chase checks change one thing near a bot, run a fixed step and look at the new direction.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/scene/Tags.h"
#include "support/ArenaFixture.h"

using namespace platform;
using testing_support::ArenaFixture;

namespace {

class BotsTest : public ArenaFixture {};

TEST_F(BotsTest, PopulationCreatesThreeGroupsOverTheDiscAndReplacesEveryDeath) {
    population->small = 20;
    population->medium = 10;
    population->big = 5;
    Frames(1);
    auto bots = Bots();
    ASSERT_EQ(bots.size(), 35u);
    // Relies on Bots() keeping creation order: indexes 0 to 19 are the small group, 20 to 29 the
    // medium and 30 to 34 the big.
    for (size_t i = 0; i < bots.size(); ++i) {
        const int p = bots[i]->points;
        if (i < 20)
            EXPECT_TRUE(p >= 250 && p <= 999) << p;
        else if (i < 30)
            EXPECT_TRUE(p >= 2500 && p <= 3999) << p;
        else
            EXPECT_TRUE(p >= 6500 && p <= 12499) << p;
        EXPECT_FALSE(bots[i]->isPlayer);
        EXPECT_FALSE(bots[i]->SnakeHead->IsPlayer);
        const Vector3 at = bots[i]->transform().Position();
        EXPECT_LE(std::hypot(at.x, at.z), 1000.0f);
        EXPECT_EQ(bots[i]->transform().Parent(), nullptr) << "every bot is a root";
    }
    const Vector3 there = HeadPosition(*bots[34]);
    camera->transform().SetPosition({there.x, 10, there.z});  // a death the player sees
    bots[34]->DeathRoutine();
    bots[34]->DeathRoutine();  // a second call does nothing
    // 35 plus one replacement: the dying bot still counts until its fade ends.
    EXPECT_EQ(Bots().size(), 36u) << "the replacement comes in the same frame";
    const int replacement = Bots().back()->points;
    EXPECT_TRUE(replacement >= 250 && replacement <= 999);
    Frames(120);
    EXPECT_EQ(Bots().size(), 35u) << "the dead bot is gone after its fade";
}

TEST_F(BotsTest, BotHasAHeadingAndASprintDecisionBeforeItsFirstFrame) {
    game::Snake& bot = Spawn(450, false, {300, 0, 0});
    engine.RunFrame(0);  // the start point, and a frame in which nothing moves
    const Vector3 d = bot.aiModule->direction;
    // direction is an offset and not a unit vector, so adding it to the head gives the target,
    // which must lie within 250 units of the origin.
    const Vector3 target = HeadPosition(bot) + d;
    EXPECT_NE(d, Vector3::Zero());
    EXPECT_LE(std::hypot(target.x, target.z), 250.0f + 1e-3f);
}

TEST_F(BotsTest, BotFleesFromOtherSnakesButNotItsOwnBodyAndChasesFood) {
    game::Snake& bot = Spawn(450, false, {0, 0, 0});
    Frames(240);  // grown to its size (the sensor reaches 3.5 × 1.09 units), between roams
    ASSERT_NEAR(bot.referenceScale, 1.09f, 0.03f);
    // A known heading, so a reaction to its own segments would show as a change.
    bot.aiModule->direction = {0, 0, 1};
    for (int i = 0; i < 5; ++i)
        engine.RunFrame(Time::kFixedDeltaTime);
    EXPECT_EQ(bot.aiModule->direction, (Vector3{0, 0, 1})) << "its own segments are in the sensor";

    GameObject& stranger = scene().CreateObject("stranger");
    stranger.tag = std::string(tags::kSnake);
    stranger.AddComponent<TriggerVolume>(0.5f);
    const Vector3 me = bot.aiModule->transform().Position();
    stranger.transform().SetPosition(me + Vector3{2, 0, 0});
    engine.RunFrame(Time::kFixedDeltaTime);
    const Vector3 away = bot.aiModule->direction;
    EXPECT_LT(away.x, 0.0f) << "heads away from the stranger";
    EXPECT_NEAR(away.z, 0.0f, 1e-4f);
    // Removed first, or fleeing could mix with the chase checked below.
    scene().Destroy(stranger);

    food->SpawnFood(3, me + Vector3{0, 0, -2.5f}, false);
    engine.RunFrame(Time::kFixedDeltaTime);
    const Vector3 chase = bot.aiModule->direction;
    EXPECT_LT(chase.z, 0.0f) << "heads for the food";
    EXPECT_EQ(chase.y, 0.0f);
}

}  // namespace
