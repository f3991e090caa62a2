#pragma once

#include <optional>

#include "frontend/core/DrawList.h"
#include "platform/ads/AdScreen.h"

namespace frontend {

/// The rewarded video as the window plays it: a full-screen house ad of our own for the face
/// shop, with its countdown in real time and a close control. Built as a drawing list, so the
/// window's painter draws it like any panel.
struct HouseAd {
    DrawList list;
    /// The close control, window pixels. Closing before the countdown ends earns nothing.
    ScreenRect close;
    /// Whole seconds left until the reward, rounded up; 0 once it has been earned.
    int secondsLeft = 0;
};

/// Lays the ad out for a window of `width` × `height` pixels, `now` seconds on the services'
/// clock (the same clock as `ad.startedAt`).
HouseAd BuildHouseAd(const platform::ads::ShownAd& ad, double now, float width, float height);

/// The countdown line: "Reward in 3 s", "Reward earned" at the end, and for a video without a
/// length of its own (one that a script ends) "Reward at the end".
std::string CountdownText(const platform::ads::ShownAd& ad, double now);

}  // namespace frontend
