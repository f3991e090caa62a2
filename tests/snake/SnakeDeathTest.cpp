/*
 * Checks the food a snake leaves behind when it dies, sprints or starts, and how long its body
 * outlives it. The tests count the food before the event and treat the items past that count as
 * the new ones, so they rely on Foods() listing older items first. Distance from the fixture's
 * camera at the centre decides whether a death leaves food and a fade.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/scene/Tags.h"
#include "support/ArenaFixture.h"

using namespace platform;
using testing_support::ArenaFixture;

namespace {

class SnakeDeathTest : public ArenaFixture {};

TEST_F(SnakeDeathTest, DeathNearTheCameraLeavesPowerFiveFoodPerEntryAndFades) {
    game::Snake& bot = Spawn(450, false, {20, 0, 0});
    Frames(20);
    ASSERT_EQ(bot.snakePieces.size(), 18u);
    const size_t before = Foods().size();
    // The positions are copied before the death, so that food item i can be compared with chain
    // entry i afterwards.
    std::vector<Vector3> entries;
    for (auto& e : bot.snakePieces)
        entries.push_back(e->Position());
    // The reference tests false once the snake is destroyed, so the end of its life can be checked
    // without touching `bot`.
    Ref<game::Snake> ref(bot);
    bot.DeathRoutine();
    const auto foods = Foods();
    ASSERT_EQ(foods.size() - before, 18u) << "one item per chain entry, the head's included";
    for (size_t i = 0; i < 18; ++i) {
        const game::Food* f = foods[before + i];
        EXPECT_EQ(f->foodValue, 5.0f);
        const Vector3 d = f->transform().Position() - entries[i];
        EXPECT_LE(std::hypot(d.x, d.z), 3.0f + 1e-4f);
        EXPECT_EQ(d.y, 0.0f);
    }
    EXPECT_FALSE(bot.SnakeHead->gameObject().ActiveSelf()) << "the head vanishes at once";
    // Fifteen frames are 0.25 s, about halfway through the fade, and the 30 after them carry it
    // past its end at 0.5 s.
    Frames(15);
    ASSERT_TRUE(ref);
    const auto* piece = bot.pieces[3].Get();
    EXPECT_LT(piece->spriteRenderer->color.a, 0.9f);
    EXPECT_EQ(piece->gameObject().tag, tags::kUntagged) << "no head dies on a fading body";
    Frames(30);
    EXPECT_FALSE(ref) << "destroyed after the half-second fade";
}

TEST_F(SnakeDeathTest, DeathFarFromTheCameraLeavesNothingAndSkipsTheFade) {
    game::Snake& bot = Spawn(450, false, {600, 0, 0});
    Frames(20);
    const size_t before = Foods().size();
    Ref<game::Snake> ref(bot);
    bot.DeathRoutine();
    EXPECT_EQ(Foods().size(), before);
    EXPECT_FALSE(ref) << "destroyed at once, without a fade";
    EXPECT_EQ(Bots().size(), 1u) << "but still replaced";
}

TEST_F(SnakeDeathTest, SprintingDropsPelletsBehindTheTailAndOnlyThePlayerPays) {
    game::Snake& bot = Spawn(600, false, {0, 0, 0});
    Frames(30);
    const size_t before = Foods().size();
    bot.aiModule->sprint = true;
    engine.GetInput().SetButton(Input::kJump, false);
    Frames(1);
    // Set again after the first frame, so that the bot enters the remaining 59 with the flag up.
    bot.aiModule->sprint = true;
    Frames(59);
    const size_t dropped = Foods().size() - before;
    // Sixty frames are one second; a pellet about every quarter second makes 4, and the bounds
    // allow one either way.
    EXPECT_GE(dropped, 3u);
    EXPECT_LE(dropped, 5u);
    EXPECT_EQ(bot.points, 600) << "bots lose nothing";
    for (size_t i = before; i < Foods().size(); ++i) {
        const float v = Foods()[i]->foodValue;
        EXPECT_TRUE(v == 3 || v == 4 || v == 5) << v;
    }
}

TEST_F(SnakeDeathTest, EveryNewSnakeDropsOneItemBehindItsHeadAsItStarts) {
    game::Snake& bot = Spawn(450, false, {5, 0, 5});
    // Read before the first frame, because the drop is measured from where the head stood at the
    // start.
    const Vector3 head = HeadPosition(bot);
    Frames(1);
    ASSERT_EQ(Foods().size(), 1u);
    const Vector3 p = Foods()[0]->transform().Position();
    EXPECT_NEAR(p.x, head.x, 1e-4f);
    EXPECT_NEAR(p.z, head.z - 2.0f, 1e-4f) << "2 units behind the head, which faces +Z";
}

}  // namespace
