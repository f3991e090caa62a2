/*
 * Checks how AdsCaller turns requests stored in preferences into rewards when a video ends, with
 * both ad services simulated. A typical test waits until videos are loaded, writes the request
 * flags, shows a video, ends it in a chosen way and reads the balance and flags back. The
 * fixture's engine, preferences and ads are shared by all steps of a test, so what one step leaves
 * behind is the next one's starting point. The last test builds an engine of its own, without ad
 * services.
 */
#include "rewards/AdsCaller.h"

#include <gtest/gtest.h>

#include <limits>

#include "economy/PreferenceKeys.h"
#include "scene/RewardedVideo.h"
#include "support/EngineFixture.h"

namespace {

using game::AdsCaller;
using platform::ads::AdEnd;
using platform::ads::AdSource;
namespace keys = game::keys;

/// A scene that holds nothing but the broker, as the game saves it; the services' clock
/// stands still until `Wait` moves it.
class AdsCallerTest : public testing_support::EngineFixture {
  protected:
    void SetUp() override {
        Load([](platform::Scene& s) { scene::AddAdsCaller(s); });
        engine.RunFrame(kDt);  // the broker's first frame: services initialised, video asked
        // Read only after the first frame. Tests keep this pointer, and the reload test compares
        // Instance with it.
        broker = AdsCaller::Instance.Get();
        ASSERT_NE(broker, nullptr);
    }
    /// Lets `seconds` of the services' time pass, frame by frame, as a headless run does.
    void Wait(double seconds) {
        // Each step runs a frame, moves the clock and then hands Settle the new total, not the
        // step. The loop ends at the first frame at or past the target, so a wait can run over by
        // up to one frame.
        for (double end = clock + seconds; clock < end;) {
            engine.RunFrame(kDt);
            clock += kDt;
            ads.Settle(clock);
        }
    }
    // Also overwrites the balance, with 0 when coins is left out; a test that goes on from an
    // earlier payment has to pass the balance again.
    void Flags(int continueFlag, int coinsFlag, int coins = 0) {
        preferences.SetInt(keys::kRewardContinue, continueFlag);
        preferences.SetInt(keys::kCoinsReward, coinsFlag);
        preferences.SetInt(keys::kCoins, coins);
    }
    int Get(std::string_view key) { return preferences.GetInt(key); }

    static constexpr double kDt = 1.0 / 60.0;
    // Total time given to the services, carried over from one Wait to the next. The frame run in
    // SetUp is not counted.
    double clock = 0;
    AdsCaller* broker = nullptr;
};

TEST_F(AdsCallerTest, TheRewardAnnouncedByTheFlagsIsPaidByEitherService) {
    // Adding 500 to kMax - 100 would pass the 32-bit range, so the sum has to stop at kMax.
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    const struct {
        int continueFlag, coinsFlag, coins;
        // What must be stored afterwards. A paid request has its flag cleared to 0 so that it
        // cannot be paid twice, while a flag of 2 is left as it was.
        int giveContinue, continueAfter, coinsFlagAfter, coinsAfter;
    } cases[] = {
        {1, 0, 120, 1, 0, 0, 120},          // the continue only
        {0, 1, 120, 0, 0, 0, 620},          // 500 coins, whatever the service says it paid
        {1, 1, 120, 1, 0, 0, 620},          // both flags: both rewards
        {0, 0, 120, 0, 0, 0, 120},          // nothing was asked for: nothing is paid
        {0, 1, kMax - 100, 0, 0, 0, kMax},  // a full balance stays full instead of wrapping
        {2, 2, 120, 0, 2, 2, 120},          // values that are not 1 are no request
    };
    for (const AdSource source : {AdSource::Primary, AdSource::Fallback}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << platform::ads::AdSourceName(source) << " flags "
                                            << c.continueFlag << "," << c.coinsFlag);
            // All twelve runs use the same broker and preferences, so the flags, the balance and
            // the continue reward are set anew each time; a reward left from the row before would
            // otherwise pass for a new one.
            Flags(c.continueFlag, c.coinsFlag, c.coins);
            preferences.SetInt(keys::kGiveContinueReward, 0);
            if (source == AdSource::Primary) {
                // The handlers are called directly, with no video shown. The amount 7777 is far
                // from 500, so paying what the service reports would be noticed.
                broker->HandleUserEarnedReward(broker->Primary_Rewarded_Ad, {"coins", 7777});
            } else {
                broker->OnFallbackAdFinished("rewardedVideo", platform::ads::ShowResult::Finished);
            }
            EXPECT_EQ(Get(keys::kGiveContinueReward), c.giveContinue);
            EXPECT_EQ(Get(keys::kRewardContinue), c.continueAfter);
            EXPECT_EQ(Get(keys::kCoinsReward), c.coinsFlagAfter);
            EXPECT_EQ(Get(keys::kCoins), c.coinsAfter);
        }
    }
}

TEST_F(AdsCallerTest, AFallbackVideoThatFailsOrIsSkippedPaysNothingAndAFailureIsLogged) {
    Wait(1.5);  // the placement is ready
    for (const AdEnd end : {AdEnd::Skip, AdEnd::Fail}) {
        Flags(0, 1, 120);
        // Empties the log, so that the lines taken after the video come from this round alone.
        log.TakeNew();
        broker->Show_Fallback_Rewarded_Ad();
        ASSERT_TRUE(ads.EndShown(end));
        EXPECT_EQ(Get(keys::kCoins), 120);
        EXPECT_EQ(Get(keys::kCoinsReward), 1) << "the request stays as it was";
        const auto lines = log.TakeNew();
        if (end == AdEnd::Fail) {
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_EQ(lines[0].text, "The ad did not finish due to an error.");
            EXPECT_EQ(lines[0].level, platform::LogLevel::Warning);
        } else {
            EXPECT_TRUE(lines.empty());
        }
    }
    // Flags is not called again: the request and the 120 coins are still there because neither
    // round paid, and 120 + 500 = 620.
    broker->Show_Fallback_Rewarded_Ad();
    ASSERT_TRUE(ads.EndShown(AdEnd::Finish)) << "the placement stays ready after every video";
    EXPECT_EQ(Get(keys::kCoins), 620);
}

TEST_F(AdsCallerTest, ThePrimaryGivesOneVideoARunAndCoinRequestsThenTurnToTheFallback) {
    // Too short for the video to load; the further 1.5 seconds below are enough.
    Wait(0.2);
    broker->Show_Primary_Rewarded_Ad();
    EXPECT_FALSE(ads.OnShow()) << "the video is still loading";

    Wait(1.5);
    Flags(0, 1, 0);
    broker->Show_Rewarded_Ad_Choice();
    ASSERT_TRUE(ads.OnShow());
    EXPECT_EQ(ads.OnShow()->source, AdSource::Primary) << "the primary comes first";
    ASSERT_TRUE(ads.EndShown(AdEnd::Finish));
    EXPECT_EQ(Get(keys::kCoins), 500);

    // Much longer than the first video needed to load, so a second one, had it been asked for,
    // would be ready by now.
    Wait(5);
    broker->Show_Primary_Rewarded_Ad();
    EXPECT_FALSE(ads.OnShow()) << "no second primary video is ever asked for";
    // Passes 500 to keep the coins just earned. With the primary used up, the same choice call
    // must now reach the fallback.
    Flags(1, 0, 500);
    broker->Show_Rewarded_Ad_Choice();
    ASSERT_TRUE(ads.OnShow());
    EXPECT_EQ(ads.OnShow()->source, AdSource::Fallback);
    ASSERT_TRUE(ads.EndShown(AdEnd::Finish));
    EXPECT_EQ(Get(keys::kGiveContinueReward), 1);
}

TEST_F(AdsCallerTest, AVideoClosedEarlyPaysNothing) {
    Wait(1.5);
    Flags(0, 1, 0);
    broker->Show_Primary_Rewarded_Ad();
    ads.Close();
    ads.WaitIdle();
    EXPECT_FALSE(ads.OnShow());
    EXPECT_EQ(Get(keys::kCoins), 0);
    // The request outlives the closed video, so a later one can still pay it.
    EXPECT_EQ(Get(keys::kCoinsReward), 1);
}

TEST_F(AdsCallerTest, TheFirstBrokerServesTheWholeRunAcrossReloads) {
    // Loads the videos before the first reload, so the payment further down depends on the broker
    // and its video surviving all three.
    Wait(1.5);
    for (int reload = 0; reload < 3; ++reload) {
        engine.ReloadCurrentScene();
        // A few frames, in which the newly built scene's own broker can start and remove itself.
        Wait(0.1);
    }
    ASSERT_EQ(scene().FindAll<AdsCaller>().size(), 1u) << "each reload's copy removed itself";
    // Compared with the pointer from SetUp: the survivor must be the first broker, not merely a
    // single one.
    EXPECT_TRUE(AdsCaller::Instance.Is(broker));
    EXPECT_TRUE(broker->Serving());

    Flags(0, 1, 0);
    broker->Show_Rewarded_Ad_Choice();
    ASSERT_TRUE(ads.EndShown(AdEnd::Finish));
    EXPECT_EQ(Get(keys::kCoins), 500) << "the video asked for before the reloads";
    log.TakeNew();
    // The fallback is used because its failure writes a log line. If every reload had added a
    // listener, one failure would be logged several times.
    broker->Show_Fallback_Rewarded_Ad();
    ASSERT_TRUE(ads.EndShown(AdEnd::Fail));
    EXPECT_EQ(log.TakeNew().size(), 1u) << "one listener: the failure is heard once";
}

TEST(AdsCallerWithoutServices, EveryShowDoesNothing) {
    // Declared before the engine that is given them, so they are destroyed after it. No ad service
    // is among them, which is why the fixture is not used here.
    platform::MemoryLog log;
    platform::RecordingApplication application;
    platform::RecordingUrlOpener urlOpener;
    platform::RecordingAudio audio;
    platform::MemoryPreferences preferences;
    platform::Engine engine({log, application, urlOpener, audio, preferences}, 1);
    engine.RegisterScene(0, "test", [](platform::Scene& s) { scene::AddAdsCaller(s); });
    engine.LoadScene(0);
    engine.RunFrame(0.1f);
    // Needs the frame above; the broker is in place even though it has nothing to serve with.
    AdsCaller& broker = *AdsCaller::Instance;
    broker.Show_Rewarded_Ad_Choice();
    broker.Show_Primary_Rewarded_Ad();
    broker.Show_Fallback_Rewarded_Ad();
    EXPECT_FALSE(broker.Serving());
    // Stricter than checking the balance: no preference at all may have been written.
    EXPECT_TRUE(preferences.Written().empty());
}

}  // namespace
