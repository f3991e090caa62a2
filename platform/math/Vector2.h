#pragma once

#include <cmath>

#include "platform/math/MathUtil.h"

namespace platform {

/// A 2D value for UI layout (pixels or anchor fractions, as the field says) and flat draws.
struct Vector2 {
    float x = 0;
    float y = 0;

    static constexpr Vector2 Zero() { return {0, 0}; }
    static constexpr Vector2 One() { return {1, 1}; }

    constexpr float SqrLength() const { return x * x + y * y; }
    float Length() const { return std::sqrt(SqrLength()); }
    /// Unit vector along this one; a zero (or vanishingly short) vector stays zero.
    Vector2 Normalized() const;

    constexpr Vector2& operator+=(Vector2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr Vector2& operator-=(Vector2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    constexpr Vector2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
};

constexpr Vector2 operator+(Vector2 a, Vector2 b) {
    return {a.x + b.x, a.y + b.y};
}
constexpr Vector2 operator-(Vector2 a, Vector2 b) {
    return {a.x - b.x, a.y - b.y};
}
constexpr Vector2 operator-(Vector2 v) {
    return {-v.x, -v.y};
}
constexpr Vector2 operator*(Vector2 v, float s) {
    return {v.x * s, v.y * s};
}
constexpr Vector2 operator*(float s, Vector2 v) {
    return {v.x * s, v.y * s};
}
constexpr Vector2 operator/(Vector2 v, float s) {
    return {v.x / s, v.y / s};
}

constexpr float Dot(Vector2 a, Vector2 b) {
    return a.x * b.x + a.y * b.y;
}
inline float Distance(Vector2 a, Vector2 b) {
    return (b - a).Length();
}
/// a + (b - a) * t with t clamped to [0, 1]; t >= 1 returns exactly b.
constexpr Vector2 Lerp(Vector2 a, Vector2 b, float t) {
    t = Clamp01(t);
    if (t >= 1.0f) return b;
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

/// The game's equality: the squared length of the difference is below 1e-10.
constexpr bool ApproximatelyEqual(Vector2 a, Vector2 b) {
    return (a - b).SqrLength() < 1e-10f;
}
constexpr bool operator==(Vector2 a, Vector2 b) {
    return ApproximatelyEqual(a, b);
}
constexpr bool operator!=(Vector2 a, Vector2 b) {
    return !ApproximatelyEqual(a, b);
}

inline Vector2 Vector2::Normalized() const {
    const float sqr = SqrLength();
    if (!(sqr > 1e-30f)) return {};
    return *this * (1.0f / std::sqrt(sqr));
}

}  // namespace platform
