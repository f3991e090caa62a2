#pragma once

#include <cmath>

#include "platform/math/Vector3.h"

namespace platform {

/// An orientation as a unit quaternion (x, y, z vector part, w scalar part).
///
/// Handedness, concretely: a positive angle about +Y turns +Z towards +X, about +X turns +Y
/// towards +Z, and about +Z turns +X towards +Y. So a snake heading along +X has the
/// orientation AngleAxis(+pi/2, Up()), and its Yaw() is +pi/2.
///
/// The operations assume unit length (Inverse() is the conjugate); compose with
/// operator* and renormalise now and then when many products pile up.
struct Quaternion {
    float x = 0;
    float y = 0;
    float z = 0;
    float w = 1;

    static constexpr Quaternion Identity() { return {0, 0, 0, 1}; }
    /// A turn of `radians` about `axis` (any length; a zero axis gives Identity).
    static Quaternion AngleAxis(float radians, const Vector3& axis);
    /// The orientation whose forward (+Z) points along `forward` and whose up is the
    /// direction closest to `up` that is perpendicular to it. Zero forward gives Identity.
    /// When forward is parallel to up (or up is zero), up is taken from the shortest turn
    /// of +Z onto forward, so looking straight down from Identity pitches about +X and
    /// leaves up on +Z. A horizontal forward with the default up is a pure turn about +Y.
    static Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vector3::Up());

    constexpr Quaternion Inverse() const { return {-x, -y, -z, w}; }
    /// Unit length; a zero (or vanishingly short) quaternion becomes Identity.
    Quaternion Normalized() const;

    Vector3 Forward() const;
    Vector3 Up() const;
    Vector3 Right() const;
};

constexpr float Dot(const Quaternion& a, const Quaternion& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

/// Composition: (a * b) * v == a * (b * v), so b is applied first (a child's local
/// rotation goes on the right of its parent's).
constexpr Quaternion operator*(const Quaternion& a, const Quaternion& b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
            a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

/// Rotates v by q (q v q⁻¹ for unit q).
constexpr Vector3 operator*(const Quaternion& q, const Vector3& v) {
    const Vector3 u{q.x, q.y, q.z};
    const Vector3 t = 2.0f * Cross(u, v);
    return v + q.w * t + Cross(u, t);
}

/// Normalised linear interpolation the shorter way, t clamped to [0, 1]. Cheaper than
/// Slerp, with the same path but an uneven speed.
Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);
/// The shorter great-arc path at constant angular speed, t clamped to [0, 1]. Falls back to
/// Lerp when a and b are nearly equal.
Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
/// The angle in radians, in [0, pi], of the turn that takes a to b.
float Angle(const Quaternion& a, const Quaternion& b);
/// True when a and b are the same orientation (q and -q included) to within `radians`.
bool ApproximatelyEqual(const Quaternion& a, const Quaternion& b, float radians = 1e-3f);
/// Heading about +Y in radians, in (-pi, pi]: 0 faces +Z, +pi/2 faces +X. When forward is
/// vertical, the heading of the up axis (looking down) or of its opposite (looking up)
/// stands in, so a top-down camera still has a heading.
float Yaw(const Quaternion& q);

inline Vector3 Quaternion::Forward() const {
    return *this * Vector3::Forward();
}
inline Vector3 Quaternion::Up() const {
    return *this * Vector3::Up();
}
inline Vector3 Quaternion::Right() const {
    return *this * Vector3::Right();
}

inline Quaternion Quaternion::Normalized() const {
    const float sqr = Dot(*this, *this);
    if (!(sqr > 1e-30f)) return Identity();
    const float inv = 1.0f / std::sqrt(sqr);
    return {x * inv, y * inv, z * inv, w * inv};
}

}  // namespace platform
