#pragma once

#include "frontend/core/HouseAdScreen.h"
#include "frontend/core/PointerRouter.h"
#include "frontend/sdl/SdlAudio.h"
#include "frontend/sdl/SdlPainter.h"
#include "platform/ads/SimulatedAds.h"

union SDL_Event;

namespace frontend {

/// The simulated services as the window runs them: for a player on the real clock, each video
/// playing its length; for a screenshot run on the run's own clock, which the window moves
/// frame by frame (so the same run shows the same countdown).
platform::ads::SimulatedAdsConfig WindowAdsConfig(bool primaryLoaded, bool fallbackReady,
                                                  bool runClock);

/// The rewarded video in the window: while one is on show it covers the whole window, takes
/// every pointer and key (a click or tap on its close control, or Escape, closes it early),
/// and starts with a short jingle at the master volume.
class SdlHouseAd {
  public:
    SdlHouseAd(platform::ads::SimulatedAds& ads, SdlAudio& audio) : screen_(ads), audio_(audio) {}

    /// Looks at what is on show; call once a frame, before the events.
    void Update();
    bool Showing() const { return screen_.Showing(); }
    /// Takes the event while a video is on show (true); else leaves it to the game (false).
    bool Handle(const SDL_Event& event, float pixelsPerPoint);
    /// Draws the video over the whole window when one is on show; false when none is.
    bool Draw(SdlPainter& painter, const PointerRouter& pointers, float width, float height,
              double seconds) {
        return screen_.Draw(painter, pointers, width, height, seconds);
    }

  private:
    HouseAdScreen screen_;
    SdlAudio& audio_;
};

}  // namespace frontend
