// The widgets' primitives with SDL's renderer: rounded boxes from a disc's quarters, pictures
// and lines of text from the caches, which the painter tints as it copies them.
#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "frontend/core/Pictures.h"
#include "frontend/sdl/SdlColors.h"
#include "frontend/sdl/SdlPainter.h"

namespace frontend {

using platform::Color;

void SdlPainter::EndFrame() {
    text_.EndFrame();
}

// The body is three rectangles that do not overlap, because a translucent tint blended twice would
// show a darker band where pieces met. The corners are the four quarters of one disc picture,
// tinted like the body.
void SdlPainter::FillRounded(const ScreenRect& r, const Color& tint, float corner) {
    // Whole pixels, so the nine pieces neither overlap nor leave seams.
    const float x0 = std::round(r.x), y0 = std::round(r.y);
    // The far edge is rounded, not the width, so boxes that touch still touch afterwards: x 10.4
    // and width 5.2 give edges 10 and 16, and a neighbour starting at 15.6 also starts at 16.
    const float x1 = std::round(r.x + r.width), y1 = std::round(r.y + r.height);
    const float w = x1 - x0, h = y1 - y0;
    const SDL_Color color = ToSdl(tint);
    // The negated comparisons also turn away a NaN size, which a plain w <= 0 would let through.
    if (!(w > 0) || !(h > 0) || color.a == 0) return;
    SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
    // The radius is whole and at most half the shorter side: a 30x9 box with corner 8 gets 4,
    // leaving a middle column 22 wide and side strips 1 tall.
    const float c = std::floor(std::min({corner, w * 0.5f, h * 0.5f}));
    if (c < 1) {
        const SDL_FRect all{x0, y0, w, h};
        SDL_RenderFillRectF(renderer_, &all);
        return;
    }
    const SDL_FRect body[] = {
        {x0 + c, y0, w - 2 * c, h}, {x0, y0 + c, c, h - 2 * c}, {x1 - c, y0 + c, c, h - 2 * c}};
    SDL_RenderFillRectsF(renderer_, body, 3);
    SDL_Texture* disc = pictures_.Get(kPlainDisc, 2 * c).tinted;
    if (!disc) return;
    int tw = 0, th = 0;
    // The source quarters follow the texture's real size, which need not equal the 2 * c asked
    // for.
    SDL_QueryTexture(disc, nullptr, nullptr, &tw, &th);
    const int hw = tw / 2, hh = th / 2;
    // The tint stays on the shared texture after the copy, so it is set anew before each use.
    SDL_SetTextureColorMod(disc, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(disc, color.a);
    const SDL_Rect src[] = {{0, 0, hw, hh}, {hw, 0, hw, hh}, {0, hh, hw, hh}, {hw, hh, hw, hh}};
    const SDL_FRect dst[] = {
        {x0, y0, c, c}, {x1 - c, y0, c, c}, {x0, y1 - c, c, c}, {x1 - c, y1 - c, c, c}};
    for (int i = 0; i < 4; ++i)
        SDL_RenderCopyF(renderer_, disc, &src[i], &dst[i]);
}

void SdlPainter::DrawPicture(std::string_view name, const ScreenRect& box, const Color& color) {
    const SdlPictureAtlas::Entry& picture = pictures_.Get(name, std::max(box.width, box.height));
    const SDL_FRect dst{box.x, box.y, box.width, box.height};
    if (picture.tinted) {
        Tint(picture.tinted, color);
        SDL_RenderCopyF(renderer_, picture.tinted, nullptr, &dst);
    }
    if (picture.overlay) {
        // White leaves the overlay's own colours alone; only the alpha follows, so both layers
        // fade together.
        Tint(picture.overlay, Color{1, 1, 1, color.a});
        SDL_RenderCopyF(renderer_, picture.overlay, nullptr, &dst);
    }
}

float SdlPainter::TextWidth(std::string_view text, float pixels, bool bold,
                            platform::TextAlign /*align*/) {
    int width = 0, height = 0;
    text_.Measure(text, pixels, bold, width, height);
    return float(width);
}

Painter::TextSize SdlPainter::TextBox(std::string_view text, float pixels, bool bold,
                                      platform::TextAlign align) {
    // The rendered line's own size: that is what lands on the screen.
    const SdlText::Line line = text_.Get(text, pixels, bold, align);
    return {float(line.width), float(line.height)};
}

void SdlPainter::DrawTextBlock(std::string_view text, float pixels, bool bold,
                               platform::TextAlign align, float x, float y, const Color& color) {
    const SdlText::Line line = text_.Get(text, pixels, bold, align);
    if (!line.texture) return;
    Tint(line.texture, color);
    const SDL_FRect dst{x, y, float(line.width), float(line.height)};
    SDL_RenderCopyF(renderer_, line.texture, nullptr, &dst);
}

void SdlPainter::ClipTo(const ScreenRect& r) {
    const SDL_Rect clip{int(std::floor(r.x)), int(std::floor(r.y)), int(std::ceil(r.width)),
                        int(std::ceil(r.height))};
    SDL_RenderSetClipRect(renderer_, &clip);
}

void SdlPainter::ClipNone() {
    SDL_RenderSetClipRect(renderer_, nullptr);
}

}  // namespace frontend
