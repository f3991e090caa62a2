#pragma once

#include <string_view>

namespace platform::ads {

/// How a video of the fallback service ended. The values are the service's own.
enum class ShowResult { Failed = 0, Skipped = 1, Finished = 2 };

const char* ShowResultName(ShowResult result);

/// Receives the fallback service's notifications, on the service's own thread.
class IFallbackListener {
  public:
    virtual ~IFallbackListener() = default;
    virtual void OnFallbackAdReady(std::string_view placementId) = 0;
    virtual void OnFallbackAdError(std::string_view message) = 0;
    virtual void OnFallbackAdStarted(std::string_view placementId) = 0;
    virtual void OnFallbackAdFinished(std::string_view placementId, ShowResult result) = 0;
};

/// The fallback rewarded-video service: named placements that it keeps ready by itself.
class IFallbackAdService {
  public:
    virtual ~IFallbackAdService() = default;

    /// Starts the service for the game; with `testMode` it shows test videos only.
    virtual void Initialize(std::string_view gameId, bool testMode) = 0;
    virtual void AddListener(IFallbackListener& listener) = 0;
    /// Once this returns, no notification to `listener` is running or will run.
    virtual void RemoveListener(IFallbackListener& listener) = 0;
    /// True when that placement can be shown.
    virtual bool IsReady(std::string_view placementId) const = 0;
    /// Plays the placement's video; its end comes through the finished notification.
    virtual void Show(std::string_view placementId) = 0;
};

}  // namespace platform::ads
