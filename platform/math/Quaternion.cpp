#include "platform/math/Quaternion.h"

#include <algorithm>

namespace platform {
namespace {

// Columns are the images of +X, +Y, +Z; they must be orthonormal and right-handed
// (Cross(right, up) == forward). Picks the best-conditioned branch so no square root
// argument gets near zero.
Quaternion FromBasis(const Vector3& r, const Vector3& u, const Vector3& f) {
    const float trace = r.x + u.y + f.z;
    Quaternion q;
    if (trace > 0.0f) {
        const float s = 2.0f * std::sqrt(trace + 1.0f);
        q = {(u.z - f.y) / s, (f.x - r.z) / s, (r.y - u.x) / s, 0.25f * s};
    } else if (r.x > u.y && r.x > f.z) {
        const float s = 2.0f * std::sqrt(1.0f + r.x - u.y - f.z);
        q = {0.25f * s, (u.x + r.y) / s, (f.x + r.z) / s, (u.z - f.y) / s};
    } else if (u.y > f.z) {
        const float s = 2.0f * std::sqrt(1.0f + u.y - r.x - f.z);
        q = {(u.x + r.y) / s, 0.25f * s, (f.y + u.z) / s, (f.x - r.z) / s};
    } else {
        const float s = 2.0f * std::sqrt(1.0f + f.z - r.x - u.y);
        q = {(f.x + r.z) / s, (f.y + u.z) / s, 0.25f * s, (r.y - u.x) / s};
    }
    return q.Normalized();
}

// The smallest turn taking +Z onto the unit vector f; a half turn about +Y for f == -Z.
Quaternion ShortestTurnFromForward(const Vector3& f) {
    const float w = 1.0f + f.z;
    if (w < 1e-6f) return {0, 1, 0, 0};
    return Quaternion{-f.y, f.x, 0, w}.Normalized();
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
    Vector3 r = Cross(up.Normalized(), f);
    if (!(r.SqrLength() > 1e-12f)) r = Cross(ShortestTurnFromForward(f).Up(), f);
    const Vector3 u = Cross(f, r).Normalized();
    return FromBasis(Cross(u, f), u, f);
}

Quaternion Lerp(const Quaternion& a, Quaternion b, float t) {
    t = Clamp01(t);
    if (Dot(a, b) < 0.0f) b = {-b.x, -b.y, -b.z, -b.w};
    const float s = 1.0f - t;
    return Quaternion{s * a.x + t * b.x, s * a.y + t * b.y, s * a.z + t * b.z, s * a.w + t * b.w}
        .Normalized();
}

Quaternion Slerp(const Quaternion& a, Quaternion b, float t) {
    t = Clamp01(t);
    float d = Dot(a, b);
    if (d < 0.0f) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // Past this the sines below lose their digits; the chord and the arc agree to 1e-7 here.
    if (d > 0.9995f) return Lerp(a, b, t);
    const float theta = std::acos(d);
    const float sinTheta = std::sin(theta);
    const float wa = std::sin((1.0f - t) * theta) / sinTheta;
    const float wb = std::sin(t * theta) / sinTheta;
    return Quaternion{wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z,
                      wa * a.w + wb * b.w}
        .Normalized();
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
