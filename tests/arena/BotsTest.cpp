#include <gtest/gtest.h>

#include <cmath>

#include "economy/PreferenceKeys.h"
#include "flow/GameManager.h"
#include "platform/scene/Tags.h"
#include "snake/CameraManager.h"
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
    EXPECT_EQ(Bots().size(), 36u) << "the replacement comes in the same frame";
    const int replacement = Bots().back()->points;
    EXPECT_TRUE(replacement >= 250 && replacement <= 999);
    Frames(120);
    EXPECT_EQ(Bots().size(), 35u) << "the dead bot is gone after its fade";
}

TEST_F(BotsTest, DeathNearTheCameraLeavesPowerFiveFoodPerEntryAndFades) {
    game::Snake& bot = Spawn(450, false, {20, 0, 0});
    Frames(20);
    ASSERT_EQ(bot.snakePieces.size(), 18u);
    const size_t before = Foods().size();
    std::vector<Vector3> entries;
    for (auto& e : bot.snakePieces)
        entries.push_back(e->Position());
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
    Frames(15);
    ASSERT_TRUE(ref);
    const auto* piece = bot.pieces[3].Get();
    EXPECT_LT(piece->spriteRenderer->color.a, 0.9f);
    EXPECT_EQ(piece->gameObject().tag, tags::kUntagged) << "no head dies on a fading body";
    Frames(30);
    EXPECT_FALSE(ref) << "destroyed after the half-second fade";
}

TEST_F(BotsTest, DeathFarFromTheCameraLeavesNothingAndSkipsTheFade) {
    game::Snake& bot = Spawn(450, false, {600, 0, 0});
    Frames(20);
    const size_t before = Foods().size();
    Ref<game::Snake> ref(bot);
    bot.DeathRoutine();
    EXPECT_EQ(Foods().size(), before);
    EXPECT_FALSE(ref) << "destroyed at once, without a fade";
    EXPECT_EQ(Bots().size(), 1u) << "but still replaced";
}

TEST_F(BotsTest, EndControlPaysOneCoinPerEntryAndShowsGameOverASecondAfterTheFade) {
    engine.RegisterScene(1, "arena", [](Scene&) {});
    // The real scene has the panels; here the manager's game-over event is what we watch.
    game::GameManager* manager = &scene().CreateObject("gm").AddComponent<game::GameManager>();
    GameObject& over = scene().CreateObject("GameOver", nullptr, false);
    manager->gameOverCanvas = &over;
    game::Snake& player = Spawn(450, true, {0, 0, 0});
    Frames(30);
    preferences.SetInt(game::keys::kCoins, 7);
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

TEST_F(BotsTest, ThePayoutSaturatesInsteadOfWrappingTheBalance) {
    game::Snake& player = Spawn(450, true, {0, 0, 0});
    Frames(30);
    preferences.SetInt(game::keys::kCoins, 2147483640);
    player.SnakeHead->EndGameButton();
    EXPECT_EQ(preferences.GetInt(game::keys::kCoins), 2147483647);
}

TEST_F(BotsTest, SprintingDropsPelletsBehindTheTailAndOnlyThePlayerPays) {
    game::Snake& bot = Spawn(600, false, {0, 0, 0});
    Frames(30);
    const size_t before = Foods().size();
    bot.aiModule->sprint = true;
    engine.GetInput().SetButton(Input::kJump, false);
    Frames(1);
    bot.aiModule->sprint = true;
    Frames(59);
    const size_t dropped = Foods().size() - before;
    EXPECT_GE(dropped, 3u);
    EXPECT_LE(dropped, 5u);
    EXPECT_EQ(bot.points, 600) << "bots lose nothing";
    for (size_t i = before; i < Foods().size(); ++i) {
        const float v = Foods()[i]->foodValue;
        EXPECT_TRUE(v == 3 || v == 4 || v == 5) << v;
    }
}

TEST_F(BotsTest, EveryNewSnakeDropsOneItemBehindItsHeadAsItStarts) {
    game::Snake& bot = Spawn(450, false, {5, 0, 5});
    const Vector3 head = HeadPosition(bot);
    Frames(1);
    ASSERT_EQ(Foods().size(), 1u);
    const Vector3 p = Foods()[0]->transform().Position();
    EXPECT_NEAR(p.x, head.x, 1e-4f);
    EXPECT_NEAR(p.z, head.z - 2.0f, 1e-4f) << "2 units behind the head, which faces +Z";
}

TEST_F(BotsTest, BotHasAHeadingAndASprintDecisionBeforeItsFirstFrame) {
    game::Snake& bot = Spawn(450, false, {300, 0, 0});
    engine.RunFrame(0);  // the start point, and a frame in which nothing moves
    const Vector3 d = bot.aiModule->direction;
    const Vector3 target = HeadPosition(bot) + d;
    EXPECT_NE(d, Vector3::Zero());
    EXPECT_LE(std::hypot(target.x, target.z), 250.0f + 1e-3f);
}

TEST_F(BotsTest, BotFleesFromOtherSnakesButNotItsOwnBodyAndChasesFood) {
    game::Snake& bot = Spawn(450, false, {0, 0, 0});
    Frames(240);  // grown to its size (the sensor reaches 3.5 × 1.09 units), between roams
    ASSERT_NEAR(bot.referenceScale, 1.09f, 0.03f);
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
    scene().Destroy(stranger);

    food->SpawnFood(3, me + Vector3{0, 0, -2.5f}, false);
    engine.RunFrame(Time::kFixedDeltaTime);
    const Vector3 chase = bot.aiModule->direction;
    EXPECT_LT(chase.z, 0.0f) << "heads for the food";
    EXPECT_EQ(chase.y, 0.0f);
}

TEST_F(BotsTest, CameraFollowsAndZoomsWithThePlayerButNotWhileFrozen) {
    game::Snake& player = Spawn(450, true, {30, 0, 0});
    auto& manager = camera->gameObject().AddComponent<game::CameraManager>();
    manager.playerSnake = &player;
    camera->orthographicSize = 8;
    Frames(1);
    EXPECT_EQ(manager.startOrtographic, 8.0f);
    EXPECT_EQ(application.TargetFrameRate(), 60);
    Frames(600);
    EXPECT_NEAR(camera->orthographicSize, 8 + 10 * player.referenceScale, 1e-4f);
    const Vector3 head = HeadPosition(player);
    const Vector3 cam = camera->transform().Position();
    EXPECT_NEAR(cam.y, 10, 1e-5f) << "the height never changes";
    EXPECT_LT(std::hypot(cam.x - head.x, cam.z - head.z), 2.0f) << "close behind the head";
    engine.SetTimeScale(0);
    Frames(2);
    const Vector3 frozen = camera->transform().Position();
    Frames(30);
    EXPECT_EQ(camera->transform().Position(), frozen);
    engine.SetTimeScale(1);
    scene().Destroy(player.gameObject());
    Frames(1);
    const Vector3 after = camera->transform().Position();
    Frames(30);
    EXPECT_EQ(camera->transform().Position(), after) << "no player: the camera stays";
}

}  // namespace
