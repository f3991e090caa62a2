#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/ads/AdScreen.h"
#include "platform/ads/AdServices.h"
#include "platform/ads/FallbackAdService.h"
#include "platform/ads/PrimaryAdService.h"
#include "platform/ads/ServiceThread.h"

namespace platform::ads {

/// What the simulated services have to offer and how fast.
struct SimulatedAdsConfig {
    /// The primary service has one video to give in a run (it fills one load, once).
    bool primaryHasVideo = true;
    /// The fallback's placement "rewardedVideo" becomes ready, and stays ready.
    bool fallbackHasVideo = true;
    /// Seconds from the primary's load to its loaded notification.
    double loadSeconds = 0.5;
    /// Seconds from the fallback's initialisation to its placement being ready.
    double readySeconds = 1.0;
    /// Seconds a shown video plays before it has earned its reward and ends by itself; 0: it
    /// plays until `EndShown` ends it (a headless run's script).
    double videoSeconds = 0;
    ServiceThread::Clock clock = ServiceThread::Clock::Manual;
};

/// How `EndShown` ends the video on show.
enum class AdEnd {
    Finish,  // watched to the end: primary earned reward then closed; fallback Finished
    Skip,    // closed early: primary closed only; fallback Skipped
    Fail,    // failed to play: primary nothing; fallback Failed
};

/// Both advertising services as our own simulation, since no ad network is reachable: they
/// load and get ready after a delay, show one video at a time on a shared screen, and deliver
/// every notification from their own thread after the call that caused it has returned.
class SimulatedAds final : public IAdScreen {
  public:
    static constexpr const char* kPlacement = "rewardedVideo";

    explicit SimulatedAds(SimulatedAdsConfig config = {});
    ~SimulatedAds() override;
    SimulatedAds(const SimulatedAds&) = delete;
    SimulatedAds& operator=(const SimulatedAds&) = delete;

    IPrimaryAdService& Primary() { return primary_; }
    IFallbackAdService& Fallback() { return fallback_; }
    AdServices Services() { return {primary_, fallback_, *this}; }
    const SimulatedAdsConfig& Config() const { return config_; }

    std::optional<ShownAd> OnShow() const override;
    double Now() const override { return thread_.Now(); }
    void Close() override;

    /// Ends the video on show and returns once its notifications have been handled; false
    /// (and nothing happens) when no video is on show.
    bool EndShown(AdEnd end);
    /// Manual clock: moves it to `seconds` and returns once everything due by then has been
    /// delivered and handled.
    void Settle(double seconds) { thread_.AdvanceTo(seconds); }
    void WaitIdle() { thread_.WaitIdle(); }
#ifdef SNAKE_ADS_THREADLESS
    /// Delivers what is due; the owner's loop calls it between its frames.
    void RunDue() {
        thread_.RunDue();
    }
#endif

  private:
    class PrimaryService final : public IPrimaryAdService {
      public:
        explicit PrimaryService(SimulatedAds& ads) : ads_(ads) {}
        void Initialize(std::function<void()> onComplete) override;
        RewardedVideoId CreateRewardedVideo(std::string_view adUnitId) override;
        void Drop(RewardedVideoId video) override;
        void OnLoaded(RewardedVideoId video, VideoNotification handler) override;
        void OnEarnedReward(RewardedVideoId video, RewardNotification handler) override;
        void OnClosed(RewardedVideoId video, VideoNotification handler) override;
        void Load(RewardedVideoId video, const AdRequest& request) override;
        bool IsLoaded(RewardedVideoId video) const override;
        void Show(RewardedVideoId video) override;

      private:
        SimulatedAds& ads_;
    };

    class FallbackService final : public IFallbackAdService {
      public:
        explicit FallbackService(SimulatedAds& ads) : ads_(ads) {}
        void Initialize(std::string_view gameId, bool testMode) override;
        void AddListener(IFallbackListener& listener) override;
        void RemoveListener(IFallbackListener& listener) override;
        bool IsReady(std::string_view placementId) const override;
        void Show(std::string_view placementId) override;

      private:
        SimulatedAds& ads_;
    };

    enum class VideoState { Idle, Loading, Loaded, Used };
    struct Video {
        std::string adUnit;
        VideoState state = VideoState::Idle;
        VideoNotification loaded, closed;
        RewardNotification earned;
    };

    // Run on the service thread.
    void DeliverLoaded(RewardedVideoId video);
    void DeliverReady();
    void DeliverFallback(std::function<void(IFallbackListener&)> notify);
    void DeliverEnd(uint64_t show, AdEnd end);

    /// Puts a video on the screen; the caller holds `state_`.
    void StartShowLocked(AdSource source, std::string unit, bool testMode);

    const SimulatedAdsConfig config_;
    PrimaryService primary_{*this};
    FallbackService fallback_{*this};

    // Held by the service thread while a notification runs, so that `Drop` and
    // `RemoveListener` can promise that none is running when they return. Taken before
    // `state_`, never after it.
    std::mutex delivery_;
    mutable std::mutex state_;
    std::unordered_map<uint64_t, Video> videos_;
    uint64_t nextVideo_ = 1;
    bool primaryInitialised_ = false;
    bool primaryStock_;  // the one video a run has not been handed out yet
    bool fallbackInitialised_ = false;
    bool fallbackTestMode_ = false;
    bool fallbackReady_ = false;
    std::vector<IFallbackListener*> listeners_;
    std::optional<ShownAd> shown_;
    RewardedVideoId shownVideo_;  // the primary's, while it is on show
    uint64_t showSerial_ = 0;
    uint64_t autoEnd_ = 0;  // ticket of the end of a video that plays its length

    ServiceThread thread_;  // last: stopped first, before what its tasks touch goes away
};

}  // namespace platform::ads
