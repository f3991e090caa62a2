#pragma once

#include <cmath>

#include "platform/math/MathUtil.h"
#include "platform/math/Vector2.h"

namespace platform {

/// A point or direction in world units. The axes: +X right, +Y up, +Z forward, so
/// Cross(Up(), Forward()) == Right() (see Cross).
struct Vector3 {
    float x = 0;
    float y = 0;
    float z = 0;

    static constexpr Vector3 Zero() { return {0, 0, 0}; }
    static constexpr Vector3 One() { return {1, 1, 1}; }
    static constexpr Vector3 Up() { return {0, 1, 0}; }
    static constexpr Vector3 Forward() { return {0, 0, 1}; }
    static constexpr Vector3 Right() { return {1, 0, 0}; }

    constexpr float SqrLength() const { return x * x + y * y + z * z; }
    float Length() const { return std::sqrt(SqrLength()); }
    /// Unit vector along this one; a zero (or vanishingly short, below 1e-15) vector stays
    /// zero, so callers can test the result instead of the input.
    Vector3 Normalized() const;

    constexpr Vector3& operator+=(const Vector3& o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    constexpr Vector3& operator-=(const Vector3& o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    constexpr Vector3& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
};

constexpr Vector3 operator+(const Vector3& a, const Vector3& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
constexpr Vector3 operator-(const Vector3& a, const Vector3& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
constexpr Vector3 operator-(const Vector3& v) {
    return {-v.x, -v.y, -v.z};
}
constexpr Vector3 operator*(const Vector3& v, float s) {
    return {v.x * s, v.y * s, v.z * s};
}
constexpr Vector3 operator*(float s, const Vector3& v) {
    return {v.x * s, v.y * s, v.z * s};
}
constexpr Vector3 operator/(const Vector3& v, float s) {
    return {v.x / s, v.y / s, v.z / s};
}

constexpr float Dot(const Vector3& a, const Vector3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
/// The usual component formula: Cross(Right, Up) == Forward, Cross(Up, Forward) == Right,
/// Cross(Forward, Right) == Up.
constexpr Vector3 Cross(const Vector3& a, const Vector3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float Distance(const Vector3& a, const Vector3& b) {
    return (b - a).Length();
}
/// a + (b - a) * t with t clamped to [0, 1]; t >= 1 returns exactly b.
constexpr Vector3 Lerp(const Vector3& a, const Vector3& b, float t) {
    t = Clamp01(t);
    if (t >= 1.0f) return b;
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

/// The game's equality: the squared length of the difference is below 1e-10 (so a
/// difference of 1e-6 in one component is equal, 1e-4 is not).
constexpr bool ApproximatelyEqual(const Vector3& a, const Vector3& b) {
    return (a - b).SqrLength() < 1e-10f;
}
constexpr bool operator==(const Vector3& a, const Vector3& b) {
    return ApproximatelyEqual(a, b);
}
constexpr bool operator!=(const Vector3& a, const Vector3& b) {
    return !ApproximatelyEqual(a, b);
}

inline Vector3 Vector3::Normalized() const {
    const float sqr = SqrLength();
    if (!(sqr > 1e-30f)) return {};
    return *this * (1.0f / std::sqrt(sqr));
}

}  // namespace platform
