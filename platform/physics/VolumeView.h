#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

namespace platform {

/// Centre and radius of one volume, world units, kept together because a pair test needs all
/// four and the candidates of a query lie anywhere in memory.
struct Sphere {
    float x = 0, y = 0, z = 0, radius = 0;
};

/// Read-only look at the trigger world's volume arrays (one element per storage place), which
/// is all the broadphase needs. The world owns the arrays; a view lives for one step.
struct VolumeView {
    std::span<const Sphere> spheres;
    /// The bodies, `bodyStride` bytes apart: they sit in the world's records of what a change
    /// reads, not in an array of their own.
    const std::byte* body = nullptr;
    size_t bodyStride = sizeof(uint32_t);
    std::span<const uint32_t> category, listenMask;

    uint32_t Body(uint32_t i) const {
        uint32_t value;
        std::memcpy(&value, body + size_t(i) * bodyStride, sizeof value);
        return value;
    }
};

/// Overlap of two spheres given in float. The test runs in double, where differences and
/// squares of floats are exact, so it decides as exact arithmetic would: spheres touching
/// exactly (centre distance == sum of radii) do not overlap, and neither the order of the two
/// nor the way they were found changes the answer.
inline bool SpheresOverlap(float ax, float ay, float az, float ar, float bx, float by, float bz,
                           float br) {
    const double dx = double(bx) - ax, dy = double(by) - ay, dz = double(bz) - az;
    const double reach = double(ar) + br;
    return dx * dx + dy * dy + dz * dz < reach * reach;
}

/// A pair counts when at least one side listens to what the other is, and they are not parts of
/// one body.
inline bool PairWanted(const VolumeView& v, uint32_t a, uint32_t b) {
    const uint32_t body = v.Body(a);
    if (body != 0 && body == v.Body(b)) return false;
    return ((v.listenMask[a] & v.category[b]) | (v.listenMask[b] & v.category[a])) != 0;
}

inline uint64_t PairKey(uint32_t lower, uint32_t upper) {
    return (uint64_t(lower) << 32) | upper;
}
inline uint32_t PairLower(uint64_t key) {
    return uint32_t(key >> 32);
}
inline uint32_t PairUpper(uint64_t key) {
    return uint32_t(key);
}

}  // namespace platform
