// The arena as the camera sees it: the background with a grid fixed in the world (so that
// motion shows even over empty ground), the arena floor drawn from its shape so its rim
// stays crisp at any zoom, and the sprites.
#include <algorithm>
#include <cmath>
#include <vector>

#include "frontend/core/Painter.h"
#include "platform/math/MathUtil.h"

namespace frontend {
namespace {

using platform::Color;

constexpr std::string_view kFloorSprite = "arena/floor";
constexpr float kGridSpacing = 2.5f;  // world units between grid lines
constexpr float kGridAlpha = 0.055f;
constexpr float kRimWidth = 0.45f;  // world units
constexpr float kRimGlow = 1.6f;    // world units the rim's light reaches outwards
const Color kFloor = Color::FromHex(0x19233A);
const Color kRim = Color::FromHex(0x6FD3FF);

Color Times(const Color& a, const Color& b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

}  // namespace

void AppendEllipseBand(std::vector<ColorVertex>& out, const SpriteDraw& f, int segments,
                       float inner, float outer, const Color& from, const Color& to) {
    const float a = f.angleDegrees * platform::kDegToRad;
    const platform::Vector2 right{std::cos(a), std::sin(a)};
    const platform::Vector2 forward{std::sin(a), -std::cos(a)};
    auto at = [&](float t, float k) {
        const float x = std::cos(t) * f.width * 0.5f * k;
        const float y = std::sin(t) * f.length * 0.5f * k;
        return f.center + right * x + forward * y;
    };
    for (int i = 0; i < segments; ++i) {
        const float t0 = platform::kTwoPi * float(i) / float(segments);
        const float t1 = platform::kTwoPi * float(i + 1) / float(segments);
        const auto p0 = at(t0, inner), p1 = at(t1, inner), q0 = at(t0, outer), q1 = at(t1, outer);
        for (const auto& [p, c] :
             {std::pair{p0, from}, {p1, from}, {q1, to}, {p0, from}, {q1, to}, {q0, to}})
            out.push_back({p.x, p.y, c});
    }
}

void Painter::DrawWorld(const DrawList& list) {
    if (!list.hasCamera || !list.view.Valid()) return;
    // The floor lies under the grid, the grid under everything else.
    bool gridDrawn = false;
    for (const SpriteDraw& sprite : list.sprites) {
        if (sprite.sprite == kFloorSprite) {
            DrawFloor(sprite, list.view.pixelsPerUnit);
            continue;
        }
        if (!gridDrawn) DrawGrid(list);
        gridDrawn = true;
        DrawSprite(sprite);
    }
    if (!gridDrawn) DrawGrid(list);
}

void Painter::DrawGrid(const DrawList& list) {
    const WorldView& view = list.view;
    const float spacingPx = kGridSpacing * view.pixelsPerUnit;
    if (!(spacingPx >= 6)) return;  // zoomed out so far that a grid would only be noise
    const float thickness = std::max(1.0f, std::round(view.pixelsPerUnit * 0.06f));
    const platform::Vector2 topLeft = view.ScreenToWorld(0, 0);
    const platform::Vector2 bottomRight = view.ScreenToWorld(list.width, list.height);
    std::vector<ScreenRect> lines;
    for (float x = std::floor(topLeft.x / kGridSpacing) * kGridSpacing; x <= bottomRight.x;
         x += kGridSpacing) {
        const float px = std::round(view.WorldToScreen(x, 0).x);
        lines.push_back({px, 0, thickness, list.height});
    }
    for (float z = std::floor(bottomRight.y / kGridSpacing) * kGridSpacing; z <= topLeft.y;
         z += kGridSpacing) {
        const float py = std::round(view.WorldToScreen(0, z).y);
        lines.push_back({0, py, list.width, thickness});
    }
    FillRects(lines, Color{1, 1, 1, kGridAlpha});
}

void Painter::DrawFloor(const SpriteDraw& f, float pixelsPerUnit) {
    const float radius = 0.5f * std::max(f.width, f.length);
    if (!(radius > 1)) return;
    const int segments = std::clamp(int(radius * platform::kTwoPi / 6.0f), 48, 1024);
    // The rim and its glow keep their width in world units, whatever the arena's size.
    const float rimShare = std::min(0.2f, std::max(2.0f, kRimWidth * pixelsPerUnit) / radius);
    const float glowShare = std::min(0.5f, kRimGlow * pixelsPerUnit / radius);
    const Color tint = f.color;
    // The inside reaches halfway under the rim, so its edge never shows.
    FillEllipse(f, 1 - rimShare * 0.5f, Times(kFloor, tint), segments);

    const Color rim = Times(kRim, tint);
    std::vector<ColorVertex> v;
    AppendEllipseBand(v, f, segments, 1 - rimShare, 1, rim.WithAlpha(0.9f * tint.a),
                      rim.WithAlpha(tint.a));
    AppendEllipseBand(v, f, segments, 1, 1 + glowShare, rim.WithAlpha(0.35f * tint.a),
                      rim.WithAlpha(0));
    AppendEllipseBand(v, f, segments, 1 - rimShare - glowShare * 0.6f, 1 - rimShare,
                      rim.WithAlpha(0), rim.WithAlpha(0.18f * tint.a));
    FillTriangles(v);
}

}  // namespace frontend
