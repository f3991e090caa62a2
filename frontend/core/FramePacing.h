#pragma once

namespace frontend {

/// The longest real delta the window hands to one frame, in seconds: a window that was
/// dragged or hidden resumes with one ordinary step instead of a jump.
inline constexpr double kMaxWindowDelta = 0.1;

/// A measured frame time as the engine gets it: negative or NaN counts as 0, and it is
/// capped at kMaxWindowDelta.
float FrameDelta(double measuredSeconds);

/// Keeps frames `1 / fps` seconds apart on a monotonic clock. Each frame is scheduled from
/// the previous one's slot rather than from when the previous sleep happened to end, so
/// coarse sleeps do not add up; a frame that runs late starts a new schedule instead of
/// bursting to catch up.
class FramePacer {
  public:
    /// Seconds to sleep after a frame that ended at `now` (seconds); 0 when `fps` is 0 or
    /// less (as fast as possible) or the frame is already late.
    double WaitAfterFrame(double now, int fps);

  private:
    double next_ = 0;
    int fps_ = 0;
};

}  // namespace frontend
