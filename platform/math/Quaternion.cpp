#include "platform/math/Quaternion.h"

namespace platform {
namespace {

// Columns are the images of +X, +Y, +Z; they must be orthonormal and right-handed
// (Cross(right, up) == forward). Picks the branch with the largest diagonal term so nothing
// divides by a small number; each branch is the textbook one scaled by its 4|component|,
// which the final normalisation removes, saving a square root and four divisions.
Quaternion FromBasis(const Vector3& r, const Vector3& u, const Vector3& f) {
    const float trace = r.x + u.y + f.z;
    Quaternion q;
    if (trace > 0.0f)
        q = {u.z - f.y, f.x - r.z, r.y - u.x, 1.0f + trace};
    else if (r.x > u.y && r.x > f.z)
        q = {1.0f + r.x - u.y - f.z, u.x + r.y, f.x + r.z, u.z - f.y};
    else if (u.y > f.z)
        q = {u.x + r.y, 1.0f + u.y - r.x - f.z, f.y + u.z, f.x - r.z};
    else
        q = {f.x + r.z, f.y + u.z, 1.0f + f.z - r.x - u.y, r.y - u.x};
    return q.Normalized();
}

// The smallest turn taking +Z onto the unit vector f; a half turn about +Y for f == -Z.
Quaternion ShortestTurnFromForward(const Vector3& f) {
    const float w = 1.0f + f.z;
    if (w < 1e-6f) return {0, 1, 0, 0};
    return Quaternion{-f.y, f.x, 0, w}.Normalized();
}

Quaternion Blend(const Quaternion& a, float wa, const Quaternion& b, float wb) {
    return Quaternion{wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z,
                      wa * a.w + wb * b.w}
        .Normalized();
}

}  // namespace

Quaternion Quaternion::AngleAxis(float radians, const Vector3& axis) {
    const Vector3 n = axis.Normalized();
    if (n.SqrLength() == 0.0f) return Identity();
    const float half = 0.5f * radians;
    const float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& up) {
    const Vector3 f = forward.Normalized();
    if (f.SqrLength() == 0.0f) return Identity();
    // Headings on the play plane, the common case by far: a pure turn about +Y, from the
    // half-angle identities (cos θ = f.z, sin θ = f.x). The larger of the two half-angle
    // terms is taken from its square root and the other from it, so headings close to -Z
    // (where 1 + z cancels) keep full precision. Unit by construction for x² + z² = 1.
    if (f.y == 0.0f && up.x == 0.0f && up.z == 0.0f && up.y > 0.0f) {
        if (f.z >= 0.0f) {
            const float w = std::sqrt(0.5f * (1.0f + f.z));
            return Quaternion{0, 0.5f * f.x / w, 0, w};
        }
        const float y = std::copysign(std::sqrt(0.5f * (1.0f - f.z)), f.x);
        return Quaternion{0, y, 0, 0.5f * f.x / y};
    }
    Vector3 r = Cross(up, f);
    r -= Dot(r, f) * f;  // rounding leaves a trace of f when up is nearly parallel to it
    const float rSqr = r.SqrLength();
    // Up within about 1e-6 rad of forward (or zero) leaves no usable perpendicular part.
    if (rSqr > 1e-12f * up.SqrLength() && rSqr > 1e-30f)
        r = r * (1.0f / std::sqrt(rSqr));
    else
        r = Cross(ShortestTurnFromForward(f).Up(), f).Normalized();
    const Vector3 u = Cross(f, r);
    return FromBasis(r, u, f);
}

// b's sign is folded into its weight instead of negating a copy: the copy costs a
// store-to-load stall that tripled the time of a call.
Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t) {
    t = Clamp01(t);
    const float sign = Dot(a, b) < 0.0f ? -1.0f : 1.0f;
    return Blend(a, 1.0f - t, b, sign * t);
}

Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) {
    t = Clamp01(t);
    const float dot = Dot(a, b);
    const float sign = dot < 0.0f ? -1.0f : 1.0f;
    const float d = sign * dot;
    // Past this acos and the sines lose their digits, while Lerp strays from constant speed
    // by at most 1e-6 rad.
    if (d > 0.9995f) return Blend(a, 1.0f - t, b, sign * t);
    const float theta = std::acos(d);
    const float sinTheta = std::sin(theta);
    return Blend(a, std::sin((1.0f - t) * theta) / sinTheta, b,
                 sign * std::sin(t * theta) / sinTheta);
}

float Angle(const Quaternion& a, const Quaternion& b) {
    const Quaternion d = a.Inverse() * b;
    const float sinHalf = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    return 2.0f * std::atan2(sinHalf, std::fabs(d.w));
}

bool ApproximatelyEqual(const Quaternion& a, const Quaternion& b, float radians) {
    return Angle(a, b) <= radians;
}

float Yaw(const Quaternion& q) {
    const Vector3 f = q.Forward();
    if (f.x * f.x + f.z * f.z > 1e-10f) return std::atan2(f.x, f.z);
    const Vector3 u = q.Up();
    return f.y < 0.0f ? std::atan2(u.x, u.z) : std::atan2(-u.x, -u.z);
}

}  // namespace platform
