#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace platform {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kTwoPi = 2.0f * kPi;
inline constexpr float kHalfPi = 0.5f * kPi;
inline constexpr float kDegToRad = kPi / 180.0f;
inline constexpr float kRadToDeg = 180.0f / kPi;

/// Clamps to [lo, hi]; the caller keeps lo <= hi.
template <typename T>
constexpr T Clamp(T value, T lo, T hi) {
    return value < lo ? lo : (hi < value ? hi : value);
}

/// Clamps to [0, 1]. NaN counts as 0, so a ratio like elapsed / 0 (0 / 0) starts a blend
/// instead of poisoning it.
constexpr float Clamp01(float value) {
    if (!(value > 0.0f)) return 0.0f;
    return value < 1.0f ? value : 1.0f;
}

/// a + (b - a) * t with t clamped to [0, 1]; t = 1 returns exactly b.
constexpr float Lerp(float a, float b, float t) {
    t = Clamp01(t);
    return t >= 1.0f ? b : a + (b - a) * t;
}

/// Nearest integer, exact halves to the even neighbour (4.5 -> 4, 5.5 -> 6, -2.5 -> -2).
/// Independent of the FPU rounding mode, so every platform agrees. Values beyond the int32
/// range saturate; NaN gives 0.
inline int32_t RoundToInt(float value) {
    if (value != value) return 0;
    const double v = value;
    const double lower = std::floor(v);
    const double fraction = v - lower;
    double rounded = lower;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(lower, 2.0) != 0.0)) rounded += 1.0;
    if (rounded >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (rounded <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(rounded);
}

/// True when a and b differ by less than one part in a million of the larger magnitude, or
/// by a few float epsilons near zero.
inline bool Approximately(float a, float b) {
    const float scale = std::fmax(std::fabs(a), std::fabs(b));
    return std::fabs(b - a) <
           std::fmax(1e-6f * scale, 8.0f * std::numeric_limits<float>::epsilon());
}

}  // namespace platform
