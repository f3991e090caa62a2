/*
 * Drives a simulated pair of ad services, a primary with rewarded videos known by id and a
 * fallback with named placements, and checks which notifications come, in what order and on which
 * thread. Journal collects both kinds as text lines: it is itself the fallback's listener, and
 * Watch hooks it to one primary video. Most tests let service time pass with Settle and end a
 * video by hand with EndShown. The last one uses the real clock, so it polls for the lines it
 * expects.
 */
#include "platform/ads/SimulatedAds.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace platform::ads;

/// Writes down every notification with the thread it came on.
struct Journal : IFallbackListener {
    std::mutex mutex;
    std::vector<std::string> lines;
    std::vector<std::thread::id> threads;

    void Add(std::string line) {
        // Notifications arrive on the service's thread while the test reads on its own. Both lists
        // grow under one lock, so entry i of threads belongs to entry i of lines.
        std::lock_guard lock(mutex);
        lines.push_back(std::move(line));
        threads.push_back(std::this_thread::get_id());
    }
    std::vector<std::string> Lines() {
        std::lock_guard lock(mutex);
        // The copy is made while the lock is held, so the caller can compare it while more lines
        // arrive.
        return lines;
    }
    // The view is copied into a string of its own, so the line does not depend on the caller's
    // text after the call.
    void OnFallbackAdReady(std::string_view p) override { Add("ready " + std::string(p)); }
    void OnFallbackAdError(std::string_view m) override { Add("error " + std::string(m)); }
    void OnFallbackAdStarted(std::string_view p) override { Add("started " + std::string(p)); }
    void OnFallbackAdFinished(std::string_view p, ShowResult r) override {
        Add("finished " + std::string(p) + " " + ShowResultName(r));
    }
    void Watch(IPrimaryAdService& primary, RewardedVideoId video) {
        // Callbacks are registered for one video id, so a video that was not passed to Watch
        // leaves no lines.
        primary.OnLoaded(video, [this](RewardedVideoId, const AdEventArgs&) { Add("loaded"); });
        primary.OnEarnedReward(video, [this](RewardedVideoId, const Reward&) { Add("earned"); });
        primary.OnClosed(video, [this](RewardedVideoId, const AdEventArgs&) { Add("closed"); });
    }
};

using Lines = std::vector<std::string>;

TEST(SimulatedAds, ThePrimaryLoadsItsOneVideoAfterItsDelayAndAShowUsesItUp) {
    SimulatedAds ads;
    Journal journal;
    IPrimaryAdService& primary = ads.Primary();
    primary.Initialize([] {});
    const RewardedVideoId first = primary.CreateRewardedVideo("unit");
    journal.Watch(primary, first);
    primary.Load(first, {});
    ads.Settle(0.49);
    EXPECT_FALSE(primary.IsLoaded(first));
    ads.Settle(0.5);
    EXPECT_TRUE(primary.IsLoaded(first));
    EXPECT_EQ(journal.Lines(), Lines{"loaded"});

    const RewardedVideoId second = primary.CreateRewardedVideo("unit");
    primary.Load(second, {});
    ads.Settle(10);
    // The second video is not watched, so the journal could not show its load; IsLoaded is what
    // tells.
    EXPECT_FALSE(primary.IsLoaded(second)) << "one video a run";

    // Showing uses the video up at once, not when it ends: IsLoaded is false while it is still on
    // show.
    primary.Show(first);
    EXPECT_FALSE(primary.IsLoaded(first));
    ASSERT_TRUE(ads.OnShow());
    EXPECT_EQ(ads.OnShow()->source, AdSource::Primary);
    EXPECT_EQ(journal.Lines().size(), 1u) << "nothing comes from inside the show call";
    ASSERT_TRUE(ads.EndShown(AdEnd::Finish));
    // The reward comes before the close, and both lines are there when EndShown returns, so no
    // extra wait is needed.
    EXPECT_EQ(journal.Lines(), (Lines{"loaded", "earned", "closed"}));
    for (const std::thread::id id : journal.threads)
        EXPECT_NE(id, std::this_thread::get_id()) << "notifications come on the service's thread";
    EXPECT_FALSE(ads.EndShown(AdEnd::Finish)) << "nothing is on show any more";
}

TEST(SimulatedAds, ThePrimaryNeverLoadsWithoutStockStartOrAdUnitAndForgetsADroppedVideo) {
    // Each call builds its own service and journal. The result is true if the video is loaded or
    // anything at all was notified, so a false result rules out both.
    const auto loadsIn = [](SimulatedAdsConfig config, bool start, const char* unit, bool drop) {
        SimulatedAds ads(config);
        Journal journal;
        if (start) ads.Primary().Initialize([] {});
        const RewardedVideoId video = ads.Primary().CreateRewardedVideo(unit);
        journal.Watch(ads.Primary(), video);
        ads.Primary().Load(video, {});
        // The drop comes after the load was asked for, so it is a pending load that must be
        // forgotten.
        if (drop) ads.Primary().Drop(video);
        ads.Settle(5);
        return ads.Primary().IsLoaded(video) || !journal.Lines().empty();
    };
    SimulatedAdsConfig none;
    none.primaryHasVideo = false;
    // This case shows that a load works with everything in place; each case below changes just one
    // condition, so its false result has one cause.
    EXPECT_TRUE(loadsIn({}, true, "unit", false));
    EXPECT_FALSE(loadsIn(none, true, "unit", false));
    EXPECT_FALSE(loadsIn({}, false, "unit", false));
    EXPECT_FALSE(loadsIn({}, true, "", false));
    EXPECT_FALSE(loadsIn({}, true, "unit", true));
}

TEST(SimulatedAds, TheFallbackPlacementGetsReadyStaysReadyAndReportsEachEnd) {
    SimulatedAds ads;
    Journal journal;
    IFallbackAdService& fallback = ads.Fallback();
    fallback.Initialize("game", true);
    fallback.AddListener(journal);
    ads.Settle(0.9);
    EXPECT_FALSE(fallback.IsReady("rewardedVideo"));
    ads.Settle(1.0);
    EXPECT_TRUE(fallback.IsReady("rewardedVideo"));
    EXPECT_FALSE(fallback.IsReady("RewardedVideo")) << "placements match exactly";
    for (const AdEnd end : {AdEnd::Finish, AdEnd::Skip, AdEnd::Fail}) {
        fallback.Show("rewardedVideo");
        ASSERT_TRUE(ads.OnShow());
        EXPECT_TRUE(ads.OnShow()->testMode);
        ASSERT_TRUE(ads.EndShown(end));
        // Unlike the primary's video, the placement can be shown again after each kind of end, and
        // no new "ready" line is sent for it.
        EXPECT_TRUE(fallback.IsReady("rewardedVideo"));
    }
    // A placement that cannot be shown is reported to the listener as an error, so the service
    // must go idle before the journal is read.
    fallback.Show("elsewhere");
    ads.WaitIdle();
    EXPECT_EQ(journal.Lines(), (Lines{"ready rewardedVideo", "started rewardedVideo",
                                      "finished rewardedVideo Finished", "started rewardedVideo",
                                      "finished rewardedVideo Skipped", "started rewardedVideo",
                                      "finished rewardedVideo Failed",
                                      "error placement 'elsewhere' cannot be shown now"}));
    fallback.RemoveListener(journal);
    fallback.Show("rewardedVideo");
    ads.EndShown(AdEnd::Finish);
    // The 8 lines are one ready, three pairs of started and finished, and one error; the show
    // after the removal would have added more.
    EXPECT_EQ(journal.Lines().size(), 8u) << "a removed listener hears nothing";
}

TEST(SimulatedAds, OnTheRealClockAVideoEndsByItselfAndClosingItEarlyEarnsNothing) {
    SimulatedAdsConfig config;
    config.clock = ServiceThread::Clock::Real;
    config.loadSeconds = 0;
    config.readySeconds = 0.01;
    config.videoSeconds = 0.05;
    SimulatedAds ads(config);
    Journal journal;
    ads.Primary().Initialize([] {});
    const RewardedVideoId video = ads.Primary().CreateRewardedVideo("unit");
    journal.Watch(ads.Primary(), video);
    ads.Primary().Load(video, {});
    // Waits until the journal holds that many lines or 20 seconds have gone by. Running out of
    // time is no failure here; the comparison that follows reports the missing lines.
    const auto waitFor = [&](size_t lines) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (journal.Lines().size() < lines && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    };
    waitFor(1);
    ads.Primary().Show(video);
    // Nobody ends this video: its 0.05 s run out and add "earned" and "closed" to the one line
    // already there.
    waitFor(3);
    EXPECT_EQ(journal.Lines(), (Lines{"loaded", "earned", "closed"}));

    // The listener goes in before the start, since on the real clock the placement is ready after
    // 0.01 s and its line could be missed.
    ads.Fallback().AddListener(journal);
    ads.Fallback().Initialize("game", false);
    waitFor(4);  // the fallback's placement
    ads.Fallback().Show("rewardedVideo");
    ads.Close();
    waitFor(6);
    // The wait is twice the video's 50 ms, so if the early close had left the natural end pending,
    // a second "finished" line would show up.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // past the video's length
    EXPECT_EQ(journal.Lines(), (Lines{"loaded", "earned", "closed", "ready rewardedVideo",
                                      "started rewardedVideo", "finished rewardedVideo Skipped"}));
}

}  // namespace
