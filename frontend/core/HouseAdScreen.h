#pragma once

#include <optional>
#include <set>

#include "frontend/core/HouseAd.h"
#include "frontend/core/Painter.h"
#include "frontend/core/PointerRouter.h"
#include "platform/ads/SimulatedAds.h"

namespace frontend {

/// How long a video plays before it has earned its reward, in seconds, in the window and in
/// the page.
inline constexpr double kHouseAdSeconds = 5.0;

/// The rewarded video on screen, whatever draws it: while one is on show it covers the whole
/// screen and takes every pointer and key; a press and a release on its close control (as for
/// the game's buttons) closes it early, which earns nothing.
class HouseAdScreen {
  public:
    explicit HouseAdScreen(platform::ads::SimulatedAds& ads) : ads_(ads) {}

    /// Looks at what is on show; call once a frame, before the events. True in the frame a new
    /// video comes on show.
    bool Update();
    bool Showing() const { return shown_.has_value(); }

    /// A pointer pressed or let go at screen pixels (x, y).
    void Down(PointerId id, float x, float y);
    void Up(PointerId id, float x, float y);
    /// Closes the video on show early (Escape, a phone's back key).
    void Close();

    /// Draws the video over the whole screen when one is on show; false when none is.
    bool Draw(Painter& painter, const PointerRouter& pointers, float width, float height,
              double seconds);
    /// The close control as drawn last, screen pixels; none while no video is on show.
    std::optional<ScreenRect> CloseControl() const;
    /// The video as drawn last (its list's size is the screen's, pixels); null before then.
    const HouseAd* Drawn() const { return drawn_ ? &*drawn_ : nullptr; }

  private:
    platform::ads::SimulatedAds& ads_;
    std::optional<platform::ads::ShownAd> shown_;
    std::optional<HouseAd> drawn_;      // as drawn last, for the close control's place
    std::set<PointerId> pressOnClose_;  // pointers that went down on the close control
};

}  // namespace frontend
