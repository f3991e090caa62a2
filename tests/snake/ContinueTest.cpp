// The player's way back from the death menu: the video, the reward panel, the shield.
#include <gtest/gtest.h>

#include <chrono>

#include "economy/PreferenceKeys.h"
#include "platform/scene/TriggerVolume.h"
#include "platform/scene/Tags.h"
#include "rewards/AdsCaller.h"
#include "scene/RewardedVideo.h"
#include "support/ArenaFixture.h"

namespace {

using platform::GameObject;
using platform::TriggerVolume;
using platform::ads::AdEnd;
namespace keys = game::keys;

/// A player, a piece of another snake's body to run into, the broker, and the death menu's
/// three panels.
class ContinueTest : public testing_support::ArenaFixture {
  protected:
    explicit ContinueTest(platform::ads::SimulatedAdsConfig config = {}) : ArenaFixture(config) {}

    void SetUp() override {
        ArenaFixture::SetUp();
        scene::AddAdsCaller(scene());
        bg = &scene().CreateObject("BG", nullptr, false);
        dieMenu = &scene().CreateObject("DieRewardMenu", nullptr, false);
        rewardMenu = &scene().CreateObject("GotRewardMenu", nullptr, false);
        player = &Spawn(450, true);
        head = player->SnakeHead.Get();
        head->BG = bg;
        head->DieRewardMenu = dieMenu;
        head->GotRewardMenu = rewardMenu;
        body = &scene().CreateObject("OtherBody");
        body->tag = std::string(platform::tags::kSnake);
        body->AddComponent<TriggerVolume>(1.0f);
        body->transform().SetPosition({100, 0, 0});
        Frame(60);  // the primary's video has loaded
    }
    /// Frames of the run's clock, each followed by the notifications that came due.
    void Frame(int count = 1, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < count; ++i) {
            engine.RunFrame(dt);
            clock += dt;
            ads.Settle(clock);
        }
    }
    /// Puts the player's head on the other body and steps the physics once.
    void HeadOnBody() {
        Head(*player).SetPosition(body->transform().Position());
        Frame(1, platform::Time::kFixedDeltaTime);
    }
    bool HeadVolumeOn() { return head->gameObject().GetComponent<TriggerVolume>()->IsEnabled(); }

    double clock = 0;
    GameObject *bg = nullptr, *dieMenu = nullptr, *rewardMenu = nullptr;
    game::Snake* player = nullptr;
    GameObject* body = nullptr;
    game::SnakeHead* head = nullptr;
};

TEST_F(ContinueTest, AWatchedVideoBringsTheSameSnakeBackUntouchableForThreeSeconds) {
    HeadOnBody();
    ASSERT_TRUE(dieMenu->ActiveSelf());
    ASSERT_EQ(engine.TimeScale(), 0.0f);

    head->RewardDontDieButton();
    ASSERT_TRUE(ads.OnShow()) << "the primary video plays over the frozen game";
    EXPECT_EQ(preferences.GetInt(keys::kRewardContinue), 1);
    EXPECT_EQ(preferences.GetInt(keys::kCoinsReward), 0);
    EXPECT_TRUE(dieMenu->ActiveSelf());

    ASSERT_TRUE(ads.EndShown(AdEnd::Finish));
    EXPECT_EQ(preferences.GetInt(keys::kGiveContinueReward), 1);
    EXPECT_EQ(engine.TimeScale(), 0.0f);
    Frame();  // the head's tick sees the reward although the time scale is 0
    EXPECT_EQ(engine.TimeScale(), 0.0001f);
    EXPECT_FALSE(dieMenu->ActiveSelf());
    EXPECT_TRUE(rewardMenu->ActiveSelf());
    EXPECT_TRUE(bg->ActiveSelf());
    EXPECT_EQ(preferences.GetInt(keys::kGiveContinueReward), 0);

    const int points = player->points;
    const size_t chain = player->snakePieces.size();
    head->ContinueButton();
    EXPECT_EQ(engine.TimeScale(), 1.0f);
    EXPECT_FALSE(bg->ActiveSelf());
    EXPECT_FALSE(rewardMenu->ActiveSelf());
    EXPECT_EQ(player->points, points);
    EXPECT_EQ(player->snakePieces.size(), chain);

    // 2.9 s of game time with the head on another snake's body: nothing happens to it.
    const double continued = engine.GetTime().time;
    while (engine.GetTime().time - continued < 2.9) {
        HeadOnBody();
        ASSERT_FALSE(dieMenu->ActiveSelf()) << "shielded";
        ASSERT_FALSE(HeadVolumeOn());
    }
    Head(*player).SetPosition({-100, 0, 0});
    Frame(10, 0.02f);
    EXPECT_TRUE(HeadVolumeOn()) << "3 s of game time later";
    EXPECT_FALSE(player->dieing);
    HeadOnBody();
    EXPECT_TRUE(dieMenu->ActiveSelf()) << "the next contact kills again";
    EXPECT_EQ(engine.TimeScale(), 0.0f);
}

class NoVideoContinueTest : public ContinueTest {
  protected:
    static platform::ads::SimulatedAdsConfig NoPrimary() {
        platform::ads::SimulatedAdsConfig config;
        config.primaryHasVideo = false;
        return config;
    }
    NoVideoContinueTest() : ContinueTest(NoPrimary()) {}
};

TEST_F(NoVideoContinueTest, AContinueRequestLeavesTheMenuAsItWasAndEndingStillPays) {
    HeadOnBody();
    head->RewardDontDieButton();
    Frame(30);
    EXPECT_FALSE(ads.OnShow());
    EXPECT_EQ(preferences.GetInt(keys::kRewardContinue), 1);
    EXPECT_EQ(preferences.GetInt(keys::kCoinsReward), 0);
    EXPECT_TRUE(dieMenu->ActiveSelf());
    EXPECT_TRUE(bg->ActiveSelf());
    EXPECT_EQ(engine.TimeScale(), 0.0f);

    const int coins = player->coins;
    ASSERT_GT(coins, 0);
    head->EndGameButton();
    EXPECT_EQ(preferences.GetInt(keys::kCoins), coins);
    EXPECT_TRUE(player->dieing);
}

/// The services on the real clock: the reward arrives on their thread while frames run, as in
/// the window. Run under ThreadSanitizer, this is where a race would show.
class ConcurrentRewardTest : public ContinueTest {
  protected:
    static platform::ads::SimulatedAdsConfig RealClock() {
        platform::ads::SimulatedAdsConfig config;
        config.clock = platform::ads::ServiceThread::Clock::Real;
        config.loadSeconds = 0;
        config.readySeconds = 0;
        config.videoSeconds = 0.05;
        return config;
    }
    ConcurrentRewardTest() : ContinueTest(RealClock()) {}
};

TEST_F(ConcurrentRewardTest, ARewardFromTheServiceThreadIsPickedUpByTheRunningFrames) {
    HeadOnBody();
    ASSERT_TRUE(dieMenu->ActiveSelf());
    head->RewardDontDieButton();
    ASSERT_TRUE(ads.OnShow());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!rewardMenu->ActiveSelf() && std::chrono::steady_clock::now() < deadline)
        engine.RunFrame(1.0f / 60.0f);
    EXPECT_TRUE(rewardMenu->ActiveSelf());
    EXPECT_EQ(engine.TimeScale(), 0.0001f);
    EXPECT_EQ(preferences.GetInt(keys::kGiveContinueReward), 0);
    EXPECT_FALSE(ads.OnShow());
}

}  // namespace
