#pragma once

#include <optional>
#include <set>
#include <string>

#include "frontend/core/HouseAd.h"
#include "frontend/core/PointerRouter.h"
#include "frontend/web/WebPainter.h"
#include "platform/ads/SimulatedAds.h"

namespace frontend {

/// How long a video plays in the page before it has earned its reward, in seconds (as long
/// as in the window).
inline constexpr double kWebHouseAdSeconds = 5.0;

/// The rewarded video in the page: while one is on show it covers the whole canvas and takes
/// every finger, the mouse and the keys; a tap or click on its close control (a press and a
/// release on it), or Escape, closes it early, which earns nothing.
class WebHouseAd {
  public:
    explicit WebHouseAd(platform::ads::SimulatedAds& ads) : ads_(ads) {}

    /// Looks at what is on show; call once a frame, before drawing.
    void Update();
    bool Showing() const { return shown_.has_value(); }

    /// A pointer pressed or let go at canvas pixels (x, y).
    void Down(PointerId id, float x, float y);
    void Up(PointerId id, float x, float y);
    /// A key pressed, by its code ("Escape").
    void Key(const std::string& code);

    /// Draws the video over the whole canvas when one is on show; false when none is.
    bool Draw(WebPainter& painter, const PointerRouter& pointers, float width, float height,
              double seconds);
    /// The close control as drawn last, canvas pixels; none while no video is on show.
    std::optional<ScreenRect> CloseControl() const;

  private:
    platform::ads::SimulatedAds& ads_;
    std::optional<platform::ads::ShownAd> shown_;
    std::optional<HouseAd> drawn_;      // as drawn last, for the close control's place
    std::set<PointerId> pressOnClose_;  // pointers that went down on the close control
};

}  // namespace frontend
