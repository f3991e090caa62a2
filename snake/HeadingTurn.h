#pragma once

#include <cmath>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace game {

/// One step of a body segment's heading on the play plane.
struct HeadingTurn {
    /// Unit turn about +Y: x and z are exactly 0.
    platform::Quaternion rotation;
    /// The forward axis of `rotation` times the caller's `reach` (y exactly 0): where the
    /// segment behind aims, relative to this one. Taken from the blend before its
    /// normalisation, so the segment behind does not wait for the square root that
    /// `rotation` needs; it agrees with rotation.Forward() * reach to rounding.
    platform::Vector3 forwardReach;
};

/// Below this squared length a heading is left to the general operations, which treat it as
/// no heading at all (squared world units).
inline constexpr float kShortestHeadingSq = 1e-30f;

/// Turns `current`, a turn about +Y (x and z 0), from its heading towards the plane direction
/// (dirX, 0, dirZ) by the fraction `t` in [0, 1]: the normalised linear interpolation the
/// shorter way, as Lerp(current, LookRotation(dir), t), to within rounding; within about
/// 0.01 rad of -Z it is the more exact of the two, as LookRotation cancels there. False (and
/// `out` untouched) for a direction shorter than kShortestHeadingSq.
///
/// Written for the latency of a chain of segments, where each one waits for the one in front:
/// two square roots and a divide in a row, where the textbook way has three of each. The
/// target's half-angle is taken unnormalised, as (sin θ, 1 + cos θ) or (1 − cos θ, sin θ)
/// times |dir| (whichever has no cancellation; they are the same turn up to sign, which the
/// shorter-way test absorbs), so it stays exact for headings near −Z as well.
inline bool StepHeading(const platform::Quaternion& current, float dirX, float dirZ, float t,
                        float reach, HeadingTurn& out) {
    const float lengthSq = dirX * dirX + dirZ * dirZ;
    if (!(lengthSq > kShortestHeadingSq)) return false;
    const float length = std::sqrt(lengthSq);
    const float wide = length + std::fabs(dirZ);
    const bool ahead = dirZ >= 0.0f;
    const float targetY = ahead ? dirX : wide;
    const float targetW = ahead ? wide : dirX;
    // |target|² = 2 |dir| (|dir| + |dirZ|); the current turn is scaled up to it instead of the
    // target being scaled down, which saves a divide.
    const float targetLength = std::sqrt((length + length) * wide);
    const float keepY = (1.0f - t) * current.y;
    const float keepW = (1.0f - t) * current.w;
    const float toward = current.y * targetY + current.w * targetW < 0.0f ? -t : t;
    const float y = keepY * targetLength + toward * targetY;
    const float w = keepW * targetLength + toward * targetW;
    // One divide serves both the forward axis (y and w squared, over their sum) and the
    // normalisation, whose square root is then off the next segment's path.
    const float inverseSq = 1.0f / (y * y + w * w);
    const float inverse = std::sqrt(inverseSq);
    out.rotation = {0, y * inverse, 0, w * inverse};
    out.forwardReach = {(2.0f * y * w * reach) * inverseSq, 0,
                        ((w * w - y * y) * reach) * inverseSq};
    return true;
}

}  // namespace game
