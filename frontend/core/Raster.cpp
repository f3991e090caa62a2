/*
 * Measures signed distances to shapes and composites colours into a square float buffer. A picture
 * calls the fill templates in the header, which evaluate a distance at each pixel centre, turn it
 * into coverage and pass it to Blend; ToImage then converts the result to bytes. Shapes cover what
 * was painted before them, so the order of the calls matters.
 */
#include "frontend/core/Raster.h"

#include <algorithm>

#include "platform/math/MathUtil.h"

namespace frontend {
namespace sdf {

// Size of the stack arrays in Star and Regular. A star spends two corners on each tip, so 32 is
// enough for 16 tips.
constexpr int kMaxCorners = 32;

float Circle(Vector2 p, Vector2 center, float radius) {
    return Distance(p, center) - radius;
}

float Ellipse(Vector2 p, Vector2 center, float rx, float ry) {
    // Scaled circle: exact on the axes and close enough elsewhere for pictures.
    const Vector2 d = p - center;
    // k is below 1 inside, 1 on the outline and above 1 outside, so the sign is right everywhere.
    // Both radii must be non-zero.
    const float k = std::sqrt((d.x * d.x) / (rx * rx) + (d.y * d.y) / (ry * ry));
    return (k - 1.0f) * std::min(rx, ry);
}

float Box(Vector2 p, Vector2 center, Vector2 half, float round) {
    // Measures against a box shrunk by `round`, which is taken off again at the end. With half 1
    // by 1 and round 0.2, the point (1, 1) gives 0.2 on both axes, hypot 0.283 and a result of
    // 0.083: the square corner lies outside.
    const float qx = std::fabs(p.x - center.x) - half.x + round;
    const float qy = std::fabs(p.y - center.y) - half.y + round;
    const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - round;
}

float Capsule(Vector2 p, Vector2 a, Vector2 b, float radius) {
    const Vector2 pa = p - a;
    const Vector2 ba = b - a;
    const float len = Dot(ba, ba);
    // h is the nearest point's place along the segment, from 0 at a to 1 at b. When both ends
    // coincide it stays 0 and the shape is a circle.
    const float h = len > 0 ? platform::Clamp01(Dot(pa, ba) / len) : 0.0f;
    return (pa - ba * h).Length() - radius;
}

float Polygon(Vector2 p, std::span<const Vector2> v) {
    // Too few corners enclose nothing; the huge distance makes a fill paint no pixel.
    if (v.size() < 3) return 1e9f;
    float best = Dot(p - v[0], p - v[0]);
    bool inside = false;
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
        const Vector2 e = v[j] - v[i];
        const Vector2 w = p - v[i];
        const float h = platform::Clamp01(Dot(w, e) / Dot(e, e));
        const Vector2 b = w - e * h;
        best = std::min(best, Dot(b, b));
        // One end of the edge is tested with >= and the other with <, so a corner level with p is
        // not counted twice. Each edge crossed to the right of p flips `inside`, whichever way the
        // polygon winds.
        const bool up = p.y >= v[i].y, down = p.y < v[j].y;
        const bool cross = e.x * w.y > e.y * w.x;
        if ((up && down && cross) || (!up && !down && !cross)) inside = !inside;
    }
    const float d = std::sqrt(best);
    return inside ? -d : d;
}

float Star(Vector2 p, Vector2 center, float outer, float inner, int points, float rotation) {
    Vector2 corners[kMaxCorners];
    const int count = std::clamp(points * 2, 0, kMaxCorners);
    for (int k = 0; k < count; ++k) {
        // Tips and notches alternate, so five points make ten corners 36 degrees apart. Sine for x
        // and cosine for y put the first tip at the top and go clockwise.
        const float a = rotation + platform::kPi * float(k) / float(points);
        const float r = (k % 2 == 0) ? outer : inner;
        corners[k] = {center.x + r * std::sin(a), center.y + r * std::cos(a)};
    }
    return Polygon(p, std::span<const Vector2>(corners, size_t(count)));
}

float Regular(Vector2 p, Vector2 center, float radius, int sides, float rotation) {
    Vector2 corners[kMaxCorners];
    const int count = std::clamp(sides, 0, kMaxCorners);
    for (int k = 0; k < count; ++k) {
        const float a = rotation + platform::kTwoPi * float(k) / float(sides);
        corners[k] = {center.x + radius * std::sin(a), center.y + radius * std::cos(a)};
    }
    return Polygon(p, std::span<const Vector2>(corners, size_t(count)));
}

float Arc(Vector2 p, Vector2 center, float radius, float from, float to, float halfWidth) {
    const Vector2 d = p - center;
    const float a = std::atan2(d.y, d.x);
    // Inside the angular range the distance is to the circle; outside, to the nearer end.
    auto wrap = [](float x) {
        while (x < 0)
            x += platform::kTwoPi;
        while (x >= platform::kTwoPi)
            x -= platform::kTwoPi;
        return x;
    };
    // Wrapping into 0 up to a full turn lets a range cross the jump of atan2 at pi: from 3.0 to
    // -3.0 is -6.0, which wraps to about 0.283.
    const float span = wrap(to - from);
    if (wrap(a - from) <= span) return std::fabs(d.Length() - radius) - halfWidth;
    const Vector2 e0{center.x + radius * std::cos(from), center.y + radius * std::sin(from)};
    const Vector2 e1{center.x + radius * std::cos(to), center.y + radius * std::sin(to)};
    return std::min(Distance(p, e0), Distance(p, e1)) - halfWidth;
}

float Heart(Vector2 p, Vector2 center, float size) {
    const float s = size * 0.5f;
    // Each lobe reaches 0.48 + 0.52 = 1 times s to its side, so the heart is exactly `size` wide.
    const float lobes =
        std::min(Circle(p, {center.x - s * 0.48f, center.y + s * 0.25f}, s * 0.52f),
                 Circle(p, {center.x + s * 0.48f, center.y + s * 0.25f}, s * 0.52f));
    const Vector2 tip[] = {{center.x - s * 0.96f, center.y + s * 0.12f},
                           {center.x + s * 0.96f, center.y + s * 0.12f},
                           {center.x, center.y - s * 0.95f}};
    return Union(lobes, Polygon(p, tip));
}

}  // namespace sdf

Raster::Raster(int size)
    : size_(size), unit_(2.0f / float(size)), premul_(size_t(size) * size_t(size) * 4, 0.0f) {}

// Coverage scales the alpha, and the colour is stored already multiplied by it. Opaque white at
// half coverage over a clear pixel stores 0.5 in all four channels.
void Raster::Blend(int index, platform::Color c, float coverage) {
    float* px = &premul_[size_t(index) * 4];
    const float a = platform::Clamp01(c.a * coverage);
    px[0] = c.r * a + px[0] * (1 - a);
    px[1] = c.g * a + px[1] * (1 - a);
    px[2] = c.b * a + px[2] * (1 - a);
    px[3] = a + px[3] * (1 - a);
}

PixelImage Raster::ToImage() const {
    PixelImage image;
    image.width = image.height = size_;
    image.rgba.resize(premul_.size());
    auto byte = [](float v) { return uint8_t(std::lround(platform::Clamp01(v) * 255.0f)); };
    for (size_t i = 0; i < premul_.size(); i += 4) {
        const float a = premul_[i + 3];
        // Undoes the premultiplication: 0.5 colour at 0.5 alpha becomes 255 with alpha 128. A
        // clear pixel gets 0 here instead of a division by zero.
        const float inv = a > 0 ? 1.0f / a : 0.0f;
        image.rgba[i] = byte(premul_[i] * inv);
        image.rgba[i + 1] = byte(premul_[i + 1] * inv);
        image.rgba[i + 2] = byte(premul_[i + 2] * inv);
        image.rgba[i + 3] = byte(a);
    }
    return image;
}

}  // namespace frontend
