// A coin video asked for from the shop, through the broker and the simulated services of a
// headless run, with the game's own scene: what the player is paid and when.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "control/Controls.h"
#include "economy/PreferenceKeys.h"
#include "economy/SkinManager.h"
#include "platform/render/SpriteRenderer.h"
#include "rewards/VideoReward.h"
#include "scene/Scenes.h"
#include "snake/Snake.h"
#include "snake/SnakeHead.h"
#include "support/MiniJson.h"
#include "support/RunBinary.h"
#include "support/ShippedSceneFixture.h"

using namespace platform;
using game::SkinManager;
using platform::ads::AdEnd;
using platform::ads::AdSource;
namespace keys = game::keys;

namespace {

bool Shown(const Ref<GameObject>& object) {
    return object && object->IsLive();
}

/// The arena scene with the services' clock moved frame by frame, as a headless run moves it.
class CoinVideo : public testing_support::ShippedSceneFixture {
  protected:
    explicit CoinVideo(platform::ads::SimulatedAdsConfig config = {})
        : ShippedSceneFixture(config) {}
    void SetUp() override {
        ShippedSceneFixture::SetUp();
        engine.LoadScene(scene::kArenaScene);
        Wait(1.5);  // the primary's video has loaded and the fallback's placement is ready
        log.TakeNew();
    }
    void Wait(double seconds) {
        for (double end = clock + seconds; clock < end;) {
            engine.RunFrame(kDt);
            clock += kDt;
            ads.Settle(clock);
        }
    }
    void Press(const std::string& operation) {
        ASSERT_EQ(app::PressControl(scene(), operation), "") << operation;
    }
    SkinManager& Shop() { return *SkinManager::Instance; }
    /// Both balance labels, which must agree.
    std::string Balance() {
        EXPECT_EQ(Shop().TotalCoins->text, Shop().TotalCoinsFaceMenu->text);
        return Shop().TotalCoins->text;
    }
    int Pref(std::string_view key) { return preferences.GetInt(key); }

    static constexpr double kDt = 1.0 / 60.0;
    double clock = 0;
};

// Where the request comes from and what the player does with its offer meanwhile.
enum class Offer { MainKeptOpen, MainClosedBeforeTheEnd, ShopKeptOpen, ShopClosedAfterTheEnd };

struct PanelCase {
    Offer offer;
    bool primary;  // the primary has a video; otherwise the fallback serves from the start
};

void PrintTo(const PanelCase& c, std::ostream* out) {
    *out << "offer " << int(c.offer) << (c.primary ? ", primary" : ", fallback");
}

class CoinVideoOffer : public CoinVideo, public testing::WithParamInterface<PanelCase> {
  protected:
    CoinVideoOffer() : CoinVideo(Config()) {}
    static platform::ads::SimulatedAdsConfig Config() {
        platform::ads::SimulatedAdsConfig config;
        config.primaryHasVideo = GetParam().primary;
        return config;
    }
};

TEST_P(CoinVideoOffer, AnEarnedVideoPaysExactlyTheRewardWithoutAnotherPress) {
    const PanelCase c = GetParam();
    preferences.SetInt(keys::kCoins, 120);
    const bool fromShop = c.offer == Offer::ShopKeptOpen || c.offer == Offer::ShopClosedAfterTheEnd;
    const Ref<GameObject>& panel = fromShop ? Shop().RewardSkin : Shop().RewardMenu;
    if (fromShop) Press("SkinButton");
    Press(fromShop ? "PlusButtonSkins" : "PlusButtonMenu");
    Wait(0.1);
    Press("RewardCoins");
    ASSERT_TRUE(ads.OnShow());
    EXPECT_EQ(ads.OnShow()->source, c.primary ? AdSource::Primary : AdSource::Fallback);
    Wait(0.5);
    EXPECT_EQ(Balance(), "120") << "nothing before the video has earned it";
    if (c.offer == Offer::MainClosedBeforeTheEnd) Press("CloseRewardMenu");

    ASSERT_TRUE(ads.EndShown(AdEnd::Finish));
    Wait(kDt);  // one frame tick, no press
    EXPECT_EQ(Pref(keys::kCoins), 120 + game::kVideoRewardCoins);
    EXPECT_EQ(Balance(), "620");
    EXPECT_EQ(Pref(keys::kCoinsReward), 0);
    EXPECT_EQ(Shown(panel), c.offer != Offer::MainClosedBeforeTheEnd);
    if (c.offer == Offer::ShopClosedAfterTheEnd) Press("CloseRewardSkin");
    Wait(1);
    EXPECT_EQ(Pref(keys::kCoins), 620) << "paid once";
}

std::string CaseName(const testing::TestParamInfo<PanelCase>& info) {
    static const char* const names[] = {"MainKeptOpen", "MainClosedBeforeTheEnd", "ShopKeptOpen",
                                        "ShopClosedAfterTheEnd"};
    return std::string(names[int(info.param.offer)]) +
           (info.param.primary ? "Primary" : "Fallback");
}

INSTANTIATE_TEST_SUITE_P(OpenOrClosed, CoinVideoOffer,
                         testing::Values(PanelCase{Offer::MainKeptOpen, true},
                                         PanelCase{Offer::MainClosedBeforeTheEnd, true},
                                         PanelCase{Offer::ShopKeptOpen, true},
                                         PanelCase{Offer::ShopClosedAfterTheEnd, true},
                                         PanelCase{Offer::MainClosedBeforeTheEnd, false},
                                         PanelCase{Offer::ShopKeptOpen, false}),
                         CaseName);

TEST_F(CoinVideo, TwoVideosBuyFaceFourTheSecondFromTheFallbackAndUnfinishedOnesPayNothing) {
    Press("PlusButtonMenu");
    Press("RewardCoins");
    ASSERT_TRUE(ads.OnShow());
    EXPECT_EQ(ads.OnShow()->source, AdSource::Primary);
    ASSERT_TRUE(ads.EndShown(AdEnd::Finish));
    Wait(kDt);
    EXPECT_EQ(Balance(), "500");

    // The primary's one video of the run is used up: the next requests go to the fallback,
    // and one that is skipped or fails pays nothing and leaves the request as it was.
    for (const AdEnd end : {AdEnd::Skip, AdEnd::Fail}) {
        Press("RewardCoins");
        ASSERT_TRUE(ads.OnShow());
        EXPECT_EQ(ads.OnShow()->source, AdSource::Fallback);
        ASSERT_TRUE(ads.EndShown(end));
        Wait(kDt);
        EXPECT_EQ(Balance(), "500");
        EXPECT_EQ(Pref(keys::kCoinsReward), 1);
        const std::vector<LogLine> lines = log.TakeNew();
        if (end == AdEnd::Fail) {
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_EQ(lines[0].text, "The ad did not finish due to an error.");
        } else {
            EXPECT_TRUE(lines.empty());
        }
    }
    // Closing the video early is the viewer's skip.
    Press("RewardCoins");
    ads.Close();
    ads.WaitIdle();
    Wait(kDt);
    EXPECT_EQ(Balance(), "500");

    Press("RewardCoins");
    ASSERT_TRUE(ads.EndShown(AdEnd::Finish));
    Wait(kDt);
    EXPECT_EQ(Balance(), "1000");
    Press("CloseRewardMenu");

    Press("SkinButton");
    Wait(kDt);
    for (const char* name : {"FaceButton4", "BuyButton", "BuyYes", "SelectButton"})
        Press(name);
    Wait(kDt);
    EXPECT_EQ(Balance(), "500");
    EXPECT_EQ(Pref(keys::Face(4)), 1);
    EXPECT_EQ(Pref(keys::kApplySkin), 4);
    Press("SkinMenuClose");
    Press("OnPlayButton");
    Wait(kDt);
    const game::Snake* player = game::Snake::LivePlayer();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->SnakeHead->gameObject().GetComponent<SpriteRenderer>()->sprite, "face/4");
}

}  // namespace

namespace {

// The runner's `ad finish` is the viewer watching to the end: the coins are there in the
// report's next snapshot, on both balance labels, with nothing pressed in between.
TEST(CoinVideoRun, AScriptedVideoFinishPaysTheRewardOnce) {
    const auto script = testing_support::TempFile(
        "coins.script",
        "at 1 press PlusButtonMenu\nat 1.5 press RewardCoins\nat 2 report\n"
        "at 3 ad finish\nat 3.1 report\nat 4 ad finish\nat 4.1 report\n");
    const auto run = testing_support::RunGame(
        {"--headless", "--seconds", "5", "--script", script, "--report", "-"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto report = testing_support::ParseJson(run.out);
    ASSERT_GE(report.Items().size(), 3u);
    const auto& before = report[0];
    EXPECT_EQ(before["rewards"]["broker"]["onShow"].String(), "primary");
    EXPECT_EQ(before["shop"]["balances"]["mainMenu"].String(), "0");
    for (const size_t after : {1u, 2u}) {
        EXPECT_EQ(report[after]["preferences"]["Coins"].Number(), game::kVideoRewardCoins);
        EXPECT_EQ(report[after]["shop"]["balances"]["mainMenu"].String(), "500");
        EXPECT_EQ(report[after]["shop"]["balances"]["shop"].String(), "500");
    }
    EXPECT_TRUE(report[1]["rewards"]["broker"]["onShow"].IsNull());
}

}  // namespace
