/*
 * Plays both advertising services without a network, sharing one screen, one clock and one task
 * thread. Calls change the state under state_ and post their notifications to the thread; the
 * Deliver methods then copy the handlers under state_ and call them with only delivery_ held.
 * Where both locks are needed, delivery_ comes first. A primary video goes from created to
 * loading, loaded and used, while the fallback placement becomes ready by itself. Either kind of
 * show starts in StartShowLocked and ends in DeliverEnd.
 */
#include "platform/ads/SimulatedAds.h"

#include <algorithm>

namespace platform::ads {

const char* ShowResultName(ShowResult result) {
    switch (result) {
        case ShowResult::Failed:
            return "Failed";
        case ShowResult::Skipped:
            return "Skipped";
        case ShowResult::Finished:
            return "Finished";
    }
    return "?";
}

const char* AdSourceName(AdSource source) {
    return source == AdSource::Primary ? "primary" : "fallback";
}

SimulatedAds::SimulatedAds(SimulatedAdsConfig config)
    : config_(config), primaryStock_(config.primaryHasVideo), thread_(config.clock) {}

SimulatedAds::~SimulatedAds() = default;

std::optional<ShownAd> SimulatedAds::OnShow() const {
    std::lock_guard lock(state_);
    return shown_;
}

// The caller holds state_ and has checked that nothing is on show.
void SimulatedAds::StartShowLocked(AdSource source, std::string unit, bool testMode) {
    const double now = thread_.Now();
    shown_ = ShownAd{source, std::move(unit), testMode, now, config_.videoSeconds};
    // The end task carries this number, so an end meant for show 3 does nothing once show 4 is on.
    const uint64_t show = ++showSerial_;
    // Zero means no end is scheduled; real tickets start at 1. With a length of zero it stays so,
    // and the show lasts until Close or EndShown.
    autoEnd_ = 0;
    if (config_.videoSeconds > 0)
        autoEnd_ =
            thread_.Post(config_.videoSeconds, [this, show] { DeliverEnd(show, AdEnd::Finish); });
}

// The video stays on show until the posted task runs, so the closed or Skipped notification never
// comes from inside this call. A second Close before then posts another end, which DeliverEnd
// ignores.
void SimulatedAds::Close() {
    std::lock_guard lock(state_);
    if (!shown_) return;
    // Closing a 30-second video at second 12 removes the Finish due at 30. If that task has
    // already started, whichever end takes state_ first in DeliverEnd counts.
    if (autoEnd_) thread_.Cancel(autoEnd_);
    const uint64_t show = showSerial_;
    thread_.Post(0, [this, show] { DeliverEnd(show, AdEnd::Skip); });
}

// Ends the show in the given way and returns after the notifications have been delivered; false
// means nothing was on show.
bool SimulatedAds::EndShown(AdEnd end) {
    {
        std::lock_guard lock(state_);
        if (!shown_) return false;
        if (autoEnd_) thread_.Cancel(autoEnd_);
        const uint64_t show = showSerial_;
        thread_.Post(0, [this, show, end] { DeliverEnd(show, end); });
    }
    // Must come after state_ is released, since the task being waited for takes that lock.
    thread_.WaitIdle();
    return true;
}

void SimulatedAds::DeliverLoaded(RewardedVideoId id) {
    // Held through the handler call, so Drop cannot return while the handler is running.
    std::lock_guard delivering(delivery_);
    VideoNotification handler;
    {
        std::lock_guard lock(state_);
        const auto it = videos_.find(id.serial);
        // The video may have been dropped while its load was pending.
        if (it == videos_.end() || it->second.state != VideoState::Loading) return;
        it->second.state = VideoState::Loaded;
        handler = it->second.loaded;
    }
    // Called without state_, so the handler can ask IsLoaded or call Show straight away.
    if (handler) handler(id, AdEventArgs{});
}

void SimulatedAds::DeliverFallback(std::function<void(IFallbackListener&)> notify) {
    std::lock_guard delivering(delivery_);
    std::vector<IFallbackListener*> listeners;
    {
        std::lock_guard lock(state_);
        listeners = listeners_;
    }
    for (IFallbackListener* listener : listeners)
        notify(*listener);
}

void SimulatedAds::DeliverReady() {
    {
        std::lock_guard lock(state_);
        // Set before the listeners hear of it, so IsReady already answers true inside the
        // notification.
        fallbackReady_ = true;
    }
    DeliverFallback([](IFallbackListener& l) { l.OnFallbackAdReady(kPlacement); });
}

// Takes the video off the screen first and notifies afterwards, so a handler already finds the
// screen free and may start the next show.
void SimulatedAds::DeliverEnd(uint64_t show, AdEnd end) {
    std::lock_guard delivering(delivery_);
    AdSource source;
    std::string unit;
    RewardedVideoId id;
    RewardNotification earned;
    VideoNotification closed;
    std::vector<IFallbackListener*> listeners;
    {
        std::lock_guard lock(state_);
        if (!shown_ || showSerial_ != show) return;  // ended already
        source = shown_->source;
        unit = shown_->unit;
        shown_.reset();
        autoEnd_ = 0;
        id = std::exchange(shownVideo_, {});
        // Finds nothing for a fallback show, or for a primary video dropped while playing; the
        // screen is still cleared, but no primary handler is called.
        if (const auto it = videos_.find(id.serial); it != videos_.end()) {
            earned = it->second.earned;
            closed = it->second.closed;
        }
        listeners = listeners_;
    }
    if (source == AdSource::Primary) {
        // The service's own idea of the reward; the game pays what the request announced.
        if (end == AdEnd::Finish && earned) earned(id, Reward{"Reward", 1});
        // Finish gives the reward and then closed, Skip gives closed alone, and Fail gives
        // neither.
        if (end != AdEnd::Fail && closed) closed(id, AdEventArgs{});
        return;
    }
    const ShowResult result = end == AdEnd::Finish ? ShowResult::Finished
                              : end == AdEnd::Skip ? ShowResult::Skipped
                                                   : ShowResult::Failed;
    for (IFallbackListener* listener : listeners)
        listener->OnFallbackAdFinished(unit, result);
}

// The primary service.

void SimulatedAds::PrimaryService::Initialize(std::function<void()> onComplete) {
    {
        std::lock_guard lock(ads_.state_);
        // Set at once, so a Load right after this call can be filled without waiting for
        // onComplete.
        ads_.primaryInitialised_ = true;
    }
    ads_.thread_.Post(0, [this, onComplete = std::move(onComplete)] {
        std::lock_guard delivering(ads_.delivery_);
        if (onComplete) onComplete();
    });
}

RewardedVideoId SimulatedAds::PrimaryService::CreateRewardedVideo(std::string_view adUnitId) {
    std::lock_guard lock(ads_.state_);
    const RewardedVideoId id{ads_.nextVideo_++};
    ads_.videos_[id.serial].adUnit = adUnitId;
    return id;
}

// Waits for a delivery in progress before erasing. A load task still in the queue then finds no
// entry and returns.
void SimulatedAds::PrimaryService::Drop(RewardedVideoId video) {
    std::lock_guard delivering(ads_.delivery_);
    std::lock_guard lock(ads_.state_);
    ads_.videos_.erase(video.serial);
}

void SimulatedAds::PrimaryService::OnLoaded(RewardedVideoId video, VideoNotification handler) {
    std::lock_guard lock(ads_.state_);
    if (const auto it = ads_.videos_.find(video.serial); it != ads_.videos_.end())
        it->second.loaded = std::move(handler);
}

void SimulatedAds::PrimaryService::OnEarnedReward(RewardedVideoId video,
                                                  RewardNotification handler) {
    std::lock_guard lock(ads_.state_);
    if (const auto it = ads_.videos_.find(video.serial); it != ads_.videos_.end())
        it->second.earned = std::move(handler);
}

void SimulatedAds::PrimaryService::OnClosed(RewardedVideoId video, VideoNotification handler) {
    std::lock_guard lock(ads_.state_);
    if (const auto it = ads_.videos_.find(video.serial); it != ads_.videos_.end())
        it->second.closed = std::move(handler);
}

void SimulatedAds::PrimaryService::Load(RewardedVideoId video, const AdRequest& /*request*/) {
    std::lock_guard lock(ads_.state_);
    const auto it = ads_.videos_.find(video.serial);
    if (it == ads_.videos_.end() || it->second.state != VideoState::Idle) return;
    // Set even when the request cannot be filled, so another Load on the same object is ignored
    // and a new try needs a new object.
    it->second.state = VideoState::Loading;
    // A service that was never started, an unknown (empty) ad unit or an empty stock never
    // fills the request: the object simply stays unloaded, as a real no-fill does.
    if (!ads_.primaryInitialised_ || it->second.adUnit.empty() || !ads_.primaryStock_) return;
    // The stock is a single video, taken when the load is accepted: of two objects loaded in turn,
    // only the first becomes loaded.
    ads_.primaryStock_ = false;
    ads_.thread_.Post(ads_.config_.loadSeconds, [this, video] { ads_.DeliverLoaded(video); });
}

bool SimulatedAds::PrimaryService::IsLoaded(RewardedVideoId video) const {
    std::lock_guard lock(ads_.state_);
    const auto it = ads_.videos_.find(video.serial);
    return it != ads_.videos_.end() && it->second.state == VideoState::Loaded;
}

void SimulatedAds::PrimaryService::Show(RewardedVideoId video) {
    std::lock_guard lock(ads_.state_);
    const auto it = ads_.videos_.find(video.serial);
    // The screen is shared, so a fallback video on show blocks this one too. The refused video
    // stays loaded and can be shown later.
    if (it == ads_.videos_.end() || it->second.state != VideoState::Loaded || ads_.shown_) return;
    it->second.state = VideoState::Used;  // one show per video
    ads_.shownVideo_ = video;
    ads_.StartShowLocked(AdSource::Primary, it->second.adUnit, false);
}

// The fallback service.

void SimulatedAds::FallbackService::Initialize(std::string_view gameId, bool testMode) {
    std::lock_guard lock(ads_.state_);
    // Only the first call counts, even one with an empty game id.
    if (ads_.fallbackInitialised_) return;
    ads_.fallbackInitialised_ = true;
    ads_.fallbackTestMode_ = testMode;
    if (gameId.empty()) {
        ads_.thread_.Post(0, [this] {
            ads_.DeliverFallback([](IFallbackListener& l) {
                l.OnFallbackAdError("initialisation failed: no game id");
            });
        });
        return;
    }
    if (ads_.config_.fallbackHasVideo)
        ads_.thread_.Post(ads_.config_.readySeconds, [this] { ads_.DeliverReady(); });
}

void SimulatedAds::FallbackService::AddListener(IFallbackListener& listener) {
    std::lock_guard lock(ads_.state_);
    // A listener added twice is kept once and hears each notification once.
    if (std::find(ads_.listeners_.begin(), ads_.listeners_.end(), &listener) ==
        ads_.listeners_.end())
        ads_.listeners_.push_back(&listener);
}

void SimulatedAds::FallbackService::RemoveListener(IFallbackListener& listener) {
    // Deliveries work on a copy of the list, so erasing alone would not stop one under way; this
    // lock waits for it to end.
    std::lock_guard delivering(ads_.delivery_);
    std::lock_guard lock(ads_.state_);
    std::erase(ads_.listeners_, &listener);
}

bool SimulatedAds::FallbackService::IsReady(std::string_view placementId) const {
    std::lock_guard lock(ads_.state_);
    return ads_.fallbackReady_ && placementId == kPlacement;
}

void SimulatedAds::FallbackService::Show(std::string_view placementId) {
    std::lock_guard lock(ads_.state_);
    // A refusal is reported to the listeners as an error, unlike the primary Show, which returns
    // silently.
    if (!ads_.fallbackReady_ || placementId != kPlacement || ads_.shown_) {
        std::string message = "placement '" + std::string(placementId) + "' cannot be shown now";
        ads_.thread_.Post(0, [this, message] {
            ads_.DeliverFallback([&](IFallbackListener& l) { l.OnFallbackAdError(message); });
        });
        return;
    }
    // The task outlives this call and the caller's view may not, so it keeps its own copy.
    std::string placement(placementId);
    // Posted before the show starts, so Started is queued ahead of any end, even one due at the
    // same time.
    ads_.thread_.Post(0, [this, placement] {
        ads_.DeliverFallback([&](IFallbackListener& l) { l.OnFallbackAdStarted(placement); });
    });
    // Readiness is left set, so the placement can be shown again once this video has ended.
    ads_.StartShowLocked(AdSource::Fallback, placement, ads_.fallbackTestMode_);
}

}  // namespace platform::ads
