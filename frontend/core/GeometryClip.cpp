#include "frontend/core/GeometryClip.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace frontend {
namespace {

ColorVertex Between(const ColorVertex& a, const ColorVertex& b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, platform::Lerp(a.color, b.color, t)};
}

// One Sutherland-Hodgman pass: keeps the side of the line where `inside` is >= 0;
// `inside` is linear along an edge, so the cut sits where it crosses 0.
template <typename Side>
void ClipAgainst(std::vector<ColorVertex>& polygon, Side inside) {
    std::vector<ColorVertex> out;
    for (size_t i = 0; i < polygon.size(); ++i) {
        const ColorVertex& a = polygon[i];
        const ColorVertex& b = polygon[(i + 1) % polygon.size()];
        const float da = inside(a), db = inside(b);
        if (da >= 0) out.push_back(a);
        if ((da >= 0) != (db >= 0)) out.push_back(Between(a, b, da / (da - db)));
    }
    polygon.swap(out);
}

}  // namespace

std::vector<ColorVertex> ClipTriangles(const std::vector<ColorVertex>& triangles,
                                       const ScreenRect& rect) {
    const float x0 = rect.x, y0 = rect.y, x1 = rect.x + rect.width, y1 = rect.y + rect.height;
    std::vector<ColorVertex> out;
    std::vector<ColorVertex> polygon;
    for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
        const ColorVertex* t = &triangles[i];
        const float minX = std::min({t[0].x, t[1].x, t[2].x});
        const float maxX = std::max({t[0].x, t[1].x, t[2].x});
        const float minY = std::min({t[0].y, t[1].y, t[2].y});
        const float maxY = std::max({t[0].y, t[1].y, t[2].y});
        if (maxX < x0 || minX > x1 || maxY < y0 || minY > y1) continue;
        if (minX >= x0 && maxX <= x1 && minY >= y0 && maxY <= y1) {
            out.insert(out.end(), t, t + 3);
            continue;
        }
        polygon.assign(t, t + 3);
        ClipAgainst(polygon, [&](const ColorVertex& v) { return v.x - x0; });
        ClipAgainst(polygon, [&](const ColorVertex& v) { return x1 - v.x; });
        ClipAgainst(polygon, [&](const ColorVertex& v) { return v.y - y0; });
        ClipAgainst(polygon, [&](const ColorVertex& v) { return y1 - v.y; });
        for (size_t k = 1; k + 1 < polygon.size(); ++k) {
            out.push_back(polygon[0]);
            out.push_back(polygon[k]);
            out.push_back(polygon[k + 1]);
        }
    }
    return out;
}

bool EllipseRowSpan(platform::Vector2 center, float a, float b, float angleDegrees, float y,
                    float& x0, float& x1) {
    if (!(a > 0) || !(b > 0)) return false;
    // A point p is inside when (d·r / a)² + (d·f / b)² <= 1 with d = p - center, r and f the
    // turned axes; along the row that is a quadratic in d.x.
    const double t = double(angleDegrees) * std::numbers::pi / 180.0;
    const double rx = std::cos(t), ry = std::sin(t);   // right axis on screen
    const double fx = std::sin(t), fy = -std::cos(t);  // forward axis on screen
    const double dy = double(y) - center.y;
    const double ia = 1.0 / (double(a) * a), ib = 1.0 / (double(b) * b);
    const double qa = rx * rx * ia + fx * fx * ib;
    const double qb = 2 * dy * (rx * ry * ia + fx * fy * ib);
    const double qc = dy * dy * (ry * ry * ia + fy * fy * ib) - 1;
    const double disc = qb * qb - 4 * qa * qc;
    if (disc < 0) return false;
    const double root = std::sqrt(disc);
    x0 = float(center.x + (-qb - root) / (2 * qa));
    x1 = float(center.x + (-qb + root) / (2 * qa));
    return true;
}

}  // namespace frontend
