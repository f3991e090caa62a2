#pragma once

#include "platform/math/Vector2.h"

namespace frontend {

/// The two axes the game reads, each in -1..1 with right and up positive.
struct StickAxes {
    float horizontal = 0;
    float vertical = 0;
};

/// The axes for a drag of (dx, dy) window pixels (y down) from where the stick was placed,
/// full deflection at `radiusPixels`: the offset divided by the radius, pulled back onto the
/// unit circle when it goes beyond. A drag or radius that is not finite, or a radius that is
/// not positive, gives the centre, so a broken event never steers.
StickAxes StickFromDrag(float dx, float dy, float radiusPixels);

/// Where the knob is drawn, in pixels from the base's centre (y down): the drag, kept on the
/// base circle.
platform::Vector2 KnobOffset(float dx, float dy, float radiusPixels);

/// Arrow keys or WASD: opposite keys cancel, and a diagonal has length 1 like a full drag.
StickAxes StickFromKeys(bool left, bool right, bool up, bool down);

}  // namespace frontend
