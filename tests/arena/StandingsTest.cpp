/*
 * Checks the ranking that ReadStandings computes from a scene: the leaders by points, the player's
 * place, and the crash shown while the death menu is open. ReadStandings is called again after a
 * change to the snakes or the menu, since its result is a snapshot and does not follow the scene.
 */
#include <gtest/gtest.h>

#include <set>

#include "arena/Standings.h"
#include "support/ArenaFixture.h"

using namespace platform;
using testing_support::ArenaFixture;

namespace {

class StandingsTest : public ArenaFixture {};

TEST_F(StandingsTest, TheLongestComeFirstWithThePlayersPlaceAndWithoutTheDying) {
    std::vector<game::Snake*> bots;
    for (int k = 1; k <= 12; ++k)
        bots.push_back(&Spawn(1000 * k, false, {30.0f * float(k), 0, 0}));
    game::Snake& player = Spawn(450, true, {0, 0, -40});
    Frames(2);
    player.points = 2000;  // as long as one bot (set after start: the template's bot may sprint)

    game::Standings s = game::ReadStandings(scene());
    // Ten of the 13 snakes: the player, at place 11, is not among them and is read from s.player.
    ASSERT_EQ(s.leaders.size(), 10u);
    EXPECT_EQ(s.snakes, 13);
    EXPECT_EQ(s.leaders[0].points, 12000);
    EXPECT_EQ(s.leaders[0].name, game::BotName(bots[11]->gameObject().GetInstanceId()));
    // Bots 3 to 12 are longer, which makes ten; the player ties with the bot of 2000 and comes
    // before it.
    EXPECT_EQ(s.playerRank, 11) << "ahead of the bot of the same length";
    EXPECT_EQ(s.player.name, "You");
    EXPECT_EQ(s.player.root, player.gameObject().GetInstanceId());
    EXPECT_FLOAT_EQ(s.arenaRadius, 1000);

    bots[11]->DeathRoutine();
    bots[10]->DeathRoutine();  // each brings a new bot, smaller than the player
    s = game::ReadStandings(scene());
    EXPECT_EQ(s.snakes, 13);
    EXPECT_EQ(s.leaders[0].points, 10000);
    // Bots 3 to 10 remain ahead, eight of them, so the player is ninth and sits at index 8.
    EXPECT_EQ(s.playerRank, 9);
    ASSERT_EQ(s.leaders.size(), 10u);
    EXPECT_TRUE(s.leaders[8].isPlayer);

    player.gameObject().SetActive(false);  // back at the menu: no player to rank
    s = game::ReadStandings(scene(), 3);
    EXPECT_EQ(s.playerRank, 0);
    EXPECT_EQ(s.leaders.size(), 3u);
}

TEST_F(StandingsTest, WhileTheDeathMenuIsOpenTheCrashAndTheSnakeRunIntoAreKnown) {
    game::Snake& player = Spawn(450, true, {0, 0, 0});
    GameObject& menu = scene().CreateObject("DieRewardMenu", nullptr, false);
    player.SnakeHead->DieRewardMenu = &menu;
    game::Snake& bot = Spawn(450, false, {40, 0, 0});
    Frames(30);
    EXPECT_FALSE(game::ReadStandings(scene()).crashed);

    // Puts the head on a body segment, so the next step finds a contact.
    Head(player).SetPosition(bot.snakePieces[6]->Position());
    engine.RunFrame(Time::kFixedDeltaTime);
    ASSERT_TRUE(menu.ActiveSelf());
    EXPECT_EQ(player.SnakeHead->killer.Get(), &bot.gameObject()) << "the root, not the segment";
    const game::Standings s = game::ReadStandings(scene());
    EXPECT_TRUE(s.crashed);
    EXPECT_EQ(s.killer, bot.gameObject().GetInstanceId());
    EXPECT_EQ(s.killerName, game::BotName(s.killer));
    EXPECT_FLOAT_EQ(s.crashPoint.x, HeadPosition(player).x);
    EXPECT_FLOAT_EQ(s.killerHead.x, HeadPosition(bot).x);

    // Closing the menu is enough to end the crash state, though the player has not been revived.
    menu.SetActive(false);
    EXPECT_FALSE(game::ReadStandings(scene()).crashed);
}

TEST_F(StandingsTest, BotNamesStayTheSameForAnIdAndDifferAcrossIds) {
    EXPECT_EQ(game::BotName({5, 1}), game::BotName({5, 1}));
    std::set<std::string> names;
    for (uint32_t i = 1; i <= 40; ++i)
        names.insert(game::BotName({i * 23, 1}));
    // Repeats are allowed: 31 different names out of 40 are enough.
    EXPECT_GT(names.size(), 30u) << "35 bots rarely share a name";
}

}  // namespace
