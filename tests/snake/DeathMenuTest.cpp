/*
 * Ends a player's game through its head's end control and reads the coin balance straight away,
 * then the removal of the snake and the game-over panel some frames later. Frames run first so
 * that the chain can grow, because the payout counts its entries.
 */
#include <gtest/gtest.h>

#include "economy/PreferenceKeys.h"
#include "flow/GameManager.h"
#include "support/ArenaFixture.h"

using namespace platform;
using testing_support::ArenaFixture;

namespace {

class DeathMenuTest : public ArenaFixture {};

TEST_F(DeathMenuTest, EndControlPaysOneCoinPerEntryAndShowsGameOverASecondAfterTheFade) {
    engine.RegisterScene(1, "arena", [](Scene&) {});
    // The real scene has the panels; here the manager's game-over event is what we watch.
    game::GameManager* manager = &scene().CreateObject("gm").AddComponent<game::GameManager>();
    GameObject& over = scene().CreateObject("GameOver", nullptr, false);
    manager->gameOverCanvas = &over;
    game::Snake& player = Spawn(450, true, {0, 0, 0});
    Frames(30);
    preferences.SetInt(game::keys::kCoins, 7);
    // Frozen beforehand, so the check after the button shows that it sets time running again.
    engine.SetTimeScale(0);
    player.SnakeHead->EndGameButton();
    EXPECT_EQ(engine.TimeScale(), 1.0f);
    EXPECT_TRUE(player.dieing);
    EXPECT_EQ(preferences.GetInt(game::keys::kCoins), 7 + 18);
    Ref<game::Snake> ref(player);
    Frames(40);  // the fade
    EXPECT_FALSE(over.ActiveSelf());
    Frames(62);  // one more second
    EXPECT_TRUE(over.ActiveSelf());
    EXPECT_FALSE(ref);
    EXPECT_EQ(game::Snake::LivePlayer(), nullptr);
}

TEST_F(DeathMenuTest, ThePayoutSaturatesInsteadOfWrappingTheBalance) {
    game::Snake& player = Spawn(450, true, {0, 0, 0});
    Frames(30);
    // Seven below the int maximum: 18 more coins would overshoot it by 11.
    preferences.SetInt(game::keys::kCoins, 2147483640);
    player.SnakeHead->EndGameButton();
    EXPECT_EQ(preferences.GetInt(game::keys::kCoins), 2147483647);
}

}  // namespace
