#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace platform::ads {

/// A rewarded-video object of the primary service, by serial number. Zero is none; serials are
/// never reused, so a video the service has dropped reads as not loaded, never as another one.
struct RewardedVideoId {
    uint64_t serial = 0;
    explicit operator bool() const { return serial != 0; }
    bool operator==(const RewardedVideoId&) const = default;
};

/// Targeting for a load. The game sends none: both stay empty.
struct AdRequest {
    std::vector<std::string> keywords;
    std::map<std::string, std::string> extras;
};

/// What a watched video pays, as the service sees it (the game decides the real amount).
struct Reward {
    std::string type;
    double amount = 0;
};

/// The event data of the loaded and closed notifications; nothing the game reads.
struct AdEventArgs {};

using VideoNotification = std::function<void(RewardedVideoId sender, const AdEventArgs& args)>;
using RewardNotification = std::function<void(RewardedVideoId sender, const Reward& reward)>;

/// The primary rewarded-video service: one object per video, loaded and shown on request.
///
/// Notifications come from the service's own thread, never from inside a call to the service,
/// so a handler must be safe to run beside the game's frames.
class IPrimaryAdService {
  public:
    virtual ~IPrimaryAdService() = default;

    /// Starts the service; `onComplete` runs on the service's thread once it is ready.
    virtual void Initialize(std::function<void()> onComplete) = 0;
    /// A new, unloaded video object for the ad unit.
    virtual RewardedVideoId CreateRewardedVideo(std::string_view adUnitId) = 0;
    /// Forgets the object: it is no longer loaded and, once this returns, none of its
    /// notifications is running or will run. Call it before a handler's target goes away.
    virtual void Drop(RewardedVideoId video) = 0;

    virtual void OnLoaded(RewardedVideoId video, VideoNotification handler) = 0;
    /// Comes once for a video watched to its reward, after the show call has returned.
    virtual void OnEarnedReward(RewardedVideoId video, RewardNotification handler) = 0;
    virtual void OnClosed(RewardedVideoId video, VideoNotification handler) = 0;

    /// Asks for a video; the object becomes loaded when one is available.
    virtual void Load(RewardedVideoId video, const AdRequest& request) = 0;
    /// True only while the object can be shown (a shown video is used up).
    virtual bool IsLoaded(RewardedVideoId video) const = 0;
    /// Plays the video over the game; does nothing for an object that is not loaded.
    virtual void Show(RewardedVideoId video) = 0;
};

}  // namespace platform::ads
