#pragma once

#include <cstdint>

#include "platform/math/Vector3.h"

namespace platform {

/// The game's one seedable random source. Every draw is built from integer arithmetic,
/// IEEE-exact float operations and square roots only (no standard distributions, no sine or
/// cosine), so a seed gives bit-identical draws on every platform and standard library.
///
/// The generator is xoshiro256** with its state filled from the seed by splitmix64. Not
/// thread-safe; copying forks the sequence.
class Random {
  public:
    explicit Random(uint64_t seed) { Seed(seed); }

    /// Restarts the sequence this seed gives.
    void Seed(uint64_t seed);

    /// The next 64 raw bits.
    uint64_t Next64() {
        const uint64_t result = RotateLeft(state_[1] * 5, 7) * 9;
        const uint64_t t = state_[1] << 17;
        state_[2] ^= state_[0];
        state_[3] ^= state_[1];
        state_[1] ^= state_[2];
        state_[0] ^= state_[3];
        state_[2] ^= t;
        state_[3] = RotateLeft(state_[3], 45);
        return result;
    }

    /// Uniform over a..b with both ends included and no modulo bias. When a > b the ends are
    /// swapped, so Integer(5, 1) draws from 1..5.
    int32_t Integer(int32_t a, int32_t b);
    /// Uniform in [a, b] (or [b, a] when b < a); either end can come out.
    float Real(float a, float b);
    /// Uniform in [0, 1) with 53 random bits.
    double Uniform01() { return static_cast<double>(Next64() >> 11) * 0x1.0p-53; }

    /// A direction uniform over the unit sphere (length 1 within float rounding).
    Vector3 OnUnitSphere();
    /// A point uniform inside the unit ball.
    Vector3 InsideUnitSphere();
    /// A point uniform inside the unit disc.
    Vector2 InsideUnitCircle();

  private:
    static constexpr uint64_t RotateLeft(uint64_t v, int k) { return (v << k) | (v >> (64 - k)); }
    /// Uniform in [-1, 1).
    double Signed01() { return 2.0 * Uniform01() - 1.0; }

    uint64_t state_[4];
};

}  // namespace platform
