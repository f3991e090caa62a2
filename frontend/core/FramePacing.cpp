/*
 * Clamps measured frame times and turns a target frame rate into sleep lengths.
 */
#include "frontend/core/FramePacing.h"

#include <cmath>

namespace frontend {

float FrameDelta(double measuredSeconds) {
    if (!(measuredSeconds > 0)) return 0;
    return float(measuredSeconds < kMaxWindowDelta ? measuredSeconds : kMaxWindowDelta);
}

double FramePacer::WaitAfterFrame(double now, int fps) {
    if (fps <= 0 || !std::isfinite(now)) {
        fps_ = 0;
        return 0;
    }
    const double period = 1.0 / fps;
    if (fps != fps_) {
        fps_ = fps;
        next_ = now;
    }
    // At 50 fps slots lie 0.02 s apart, so a frame ending 0.005 s past its slot sleeps 0.015 s.
    next_ += period;
    if (next_ < now) next_ = now;
    return next_ - now;
}

}  // namespace frontend
