// The arena as the camera sees it: the background with a grid fixed in the world (so that
// motion shows even over empty ground), the arena floor drawn from its shape so its rim
// stays crisp at any zoom, and the sprites.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "frontend/core/GeometryClip.h"
#include "frontend/sdl/SdlColors.h"
#include "frontend/sdl/SdlPainter.h"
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
constexpr float kFloorRow = 2;  // pixels: the floor is filled in rows this tall

Color Times(const Color& a, const Color& b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// A band between two ellipses (scale `inner` and `outer` of the floor's half-axes), its
// colour going from `from` on the inside to `to` on the outside.
void Band(std::vector<ColorVertex>& out, const SpriteDraw& f, int segments, float inner,
          float outer, const Color& from, const Color& to) {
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

}  // namespace

void SdlPainter::DrawWorld(const DrawList& list) {
    const SDL_Color bg = ToSdl(list.background);
    SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, 255);
    SDL_RenderClear(renderer_);
    if (!list.hasCamera || !list.view.Valid()) return;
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

void SdlPainter::DrawGrid(const DrawList& list) {
    const WorldView& view = list.view;
    const float spacingPx = kGridSpacing * view.pixelsPerUnit;
    if (!(spacingPx >= 6)) return;  // zoomed out so far that a grid would only be noise
    const float thickness = std::max(1.0f, std::round(view.pixelsPerUnit * 0.06f));
    const platform::Vector2 topLeft = view.ScreenToWorld(0, 0);
    const platform::Vector2 bottomRight = view.ScreenToWorld(list.width, list.height);
    std::vector<SDL_FRect> lines;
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
    SDL_SetRenderDrawColor(renderer_, 255, 255, 255, ColorByte(kGridAlpha));
    SDL_RenderFillRectsF(renderer_, lines.data(), int(lines.size()));
}

void SdlPainter::DrawFloor(const SpriteDraw& f, float pixelsPerUnit) {
    const float radius = 0.5f * std::max(f.width, f.length);
    if (!(radius > 1)) return;
    const int segments = std::clamp(int(radius * platform::kTwoPi / 6.0f), 48, 1024);
    // The rim and its glow keep their width in world units, whatever the arena's size.
    const float rimShare = std::min(0.2f, std::max(2.0f, kRimWidth * pixelsPerUnit) / radius);
    const float glowShare = std::min(0.5f, kRimGlow * pixelsPerUnit / radius);
    const Color tint = f.color;
    // The inside, row by row over the window only: shapes many times the window's size are
    // slow to fill any other way on a software renderer. The rows' stepped ends lie under
    // the rim.
    const SDL_Color fill = ToSdl(Times(kFloor, tint));
    const float inset = 1 - rimShare * 0.5f;
    std::vector<SDL_FRect> rows;
    for (float y = 0; y < windowHeight_; y += kFloorRow) {
        float x0 = 0, x1 = 0;
        if (!EllipseRowSpan(f.center, f.width * 0.5f * inset, f.length * 0.5f * inset,
                            f.angleDegrees, y + kFloorRow * 0.5f, x0, x1))
            continue;
        x0 = std::max(0.0f, std::floor(x0));
        x1 = std::min(windowWidth_, std::ceil(x1));
        if (x1 > x0) rows.push_back({x0, y, x1 - x0, kFloorRow});
    }
    SDL_SetRenderDrawColor(renderer_, fill.r, fill.g, fill.b, fill.a);
    SDL_RenderFillRectsF(renderer_, rows.data(), int(rows.size()));

    std::vector<ColorVertex> v;
    Band(v, f, segments, 1 - rimShare, 1, Times(kRim, tint).WithAlpha(0.9f * tint.a),
         Times(kRim, tint).WithAlpha(tint.a));
    Band(v, f, segments, 1, 1 + glowShare, Times(kRim, tint).WithAlpha(0.35f * tint.a),
         Times(kRim, tint).WithAlpha(0));
    Band(v, f, segments, 1 - rimShare - glowShare * 0.6f, 1 - rimShare,
         Times(kRim, tint).WithAlpha(0), Times(kRim, tint).WithAlpha(0.18f * tint.a));
    const std::vector<ColorVertex> visible =
        ClipTriangles(v, {-1, -1, windowWidth_ + 2, windowHeight_ + 2});
    std::vector<SDL_Vertex> out(visible.size());
    for (size_t i = 0; i < visible.size(); ++i)
        out[i] = {{visible[i].x, visible[i].y}, ToSdl(visible[i].color), {0, 0}};
    SDL_RenderGeometry(renderer_, nullptr, out.data(), int(out.size()), nullptr, 0);
}

void SdlPainter::DrawSprite(const SpriteDraw& s) {
    const SdlPictureAtlas::Entry& picture = pictures_.Get(s.sprite, std::max(s.width, s.length));
    const SDL_FRect dst{s.center.x - s.width * 0.5f, s.center.y - s.length * 0.5f, s.width,
                        s.length};
    if (picture.tinted) {
        Tint(picture.tinted, s.color);
        SDL_RenderCopyExF(renderer_, picture.tinted, nullptr, &dst, s.angleDegrees, nullptr,
                          SDL_FLIP_NONE);
    }
    if (picture.overlay) {
        Tint(picture.overlay, Color{1, 1, 1, s.color.a});
        SDL_RenderCopyExF(renderer_, picture.overlay, nullptr, &dst, s.angleDegrees, nullptr,
                          SDL_FLIP_NONE);
    }
}

}  // namespace frontend
