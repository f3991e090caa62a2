#pragma once

#include <cstdint>
#include <span>

namespace platform {

/// Read-only look at the trigger world's volume arrays (one element per slot), which is all the
/// broadphase needs. The world owns the arrays; a view lives for one step.
struct VolumeView {
    std::span<const float> x, y, z, radius;
    /// Nonzero for slots that hold a live, enabled volume.
    std::span<const uint8_t> active;
    std::span<const uint32_t> body, category, listenMask;
};

/// Spheres touching exactly (distance == sum of radii) do not overlap. Every path that decides
/// overlap goes through here, so the answer for a pair never depends on who asked.
inline bool SpheresOverlap(float ax, float ay, float az, float ar, float bx, float by, float bz,
                           float br) {
    const float dx = bx - ax, dy = by - ay, dz = bz - az;
    const float reach = ar + br;
    return dx * dx + dy * dy + dz * dz < reach * reach;
}

/// A pair counts when at least one side listens to what the other is, and they are not parts of
/// one body.
inline bool PairWanted(const VolumeView& v, uint32_t a, uint32_t b) {
    if (v.body[a] != 0 && v.body[a] == v.body[b]) return false;
    return ((v.listenMask[a] & v.category[b]) | (v.listenMask[b] & v.category[a])) != 0;
}

inline uint64_t PairKey(uint32_t lower, uint32_t upper) { return (uint64_t(lower) << 32) | upper; }
inline uint32_t PairLower(uint64_t key) { return uint32_t(key >> 32); }
inline uint32_t PairUpper(uint64_t key) { return uint32_t(key); }

}  // namespace platform
