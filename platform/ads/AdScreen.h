#pragma once

#include <optional>
#include <string>

namespace platform::ads {

enum class AdSource { Primary, Fallback };

const char* AdSourceName(AdSource source);

/// The video on the device's screen: one at a time, whichever service shows it.
struct ShownAd {
    AdSource source = AdSource::Primary;
    /// The ad unit (primary) or the placement (fallback) it was shown for.
    std::string unit;
    bool testMode = false;
    /// On the services' clock (`IAdScreen::Now`), seconds.
    double startedAt = 0;
    /// How long it plays before it has earned its reward and ends by itself; 0 plays until
    /// it is ended from outside (a headless run's script).
    double length = 0;
};

/// What the window needs to present a video over the game, and what a report shows: the
/// video on show, the services' clock for its countdown, and the viewer's close control.
class IAdScreen {
  public:
    virtual ~IAdScreen() = default;
    virtual std::optional<ShownAd> OnShow() const = 0;
    virtual double Now() const = 0;
    /// The viewer closes the video before its end: it earns nothing (the primary service
    /// reports it closed, the fallback Skipped). Does nothing when no video is on show.
    virtual void Close() = 0;
};

}  // namespace platform::ads
