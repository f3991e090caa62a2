// The world's primitives with SDL's renderer. The floor's inside is filled in rows and its
// rim's triangles are cut to the window: shapes many times the window's size are slow to fill
// any other way on a software renderer.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "frontend/sdl/SdlColors.h"
#include "frontend/sdl/SdlPainter.h"

namespace frontend {
namespace {

using platform::Color;

constexpr float kFloorRow = 2;  // pixels: an ellipse is filled in rows this tall

void SetDrawColor(SDL_Renderer* renderer, const Color& color) {
    const SDL_Color c = ToSdl(color);
    SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
}

}  // namespace

void SdlPainter::Clear(const Color& background) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    SetDrawColor(renderer_, background.WithAlpha(1));
    SDL_RenderClear(renderer_);
}

void SdlPainter::FillRects(std::span<const ScreenRect> rects, const Color& color) {
    std::vector<SDL_FRect> out;
    out.reserve(rects.size());
    for (const ScreenRect& r : rects)
        out.push_back({r.x, r.y, r.width, r.height});
    SetDrawColor(renderer_, color);
    SDL_RenderFillRectsF(renderer_, out.data(), int(out.size()));
}

void SdlPainter::FillEllipse(const SpriteDraw& f, float scale, const Color& color,
                             int /*segments*/) {
    // Row by row over the window only; the rows' stepped ends lie under the floor's rim.
    std::vector<SDL_FRect> rows;
    for (float y = 0; y < WindowHeight(); y += kFloorRow) {
        float x0 = 0, x1 = 0;
        if (!EllipseRowSpan(f.center, f.width * 0.5f * scale, f.length * 0.5f * scale,
                            f.angleDegrees, y + kFloorRow * 0.5f, x0, x1))
            continue;
        x0 = std::max(0.0f, std::floor(x0));
        x1 = std::min(WindowWidth(), std::ceil(x1));
        if (x1 > x0) rows.push_back({x0, y, x1 - x0, kFloorRow});
    }
    SetDrawColor(renderer_, color);
    SDL_RenderFillRectsF(renderer_, rows.data(), int(rows.size()));
}

void SdlPainter::FillTriangles(const std::vector<ColorVertex>& triangles) {
    const std::vector<ColorVertex> visible =
        ClipTriangles(triangles, {-1, -1, WindowWidth() + 2, WindowHeight() + 2});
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
