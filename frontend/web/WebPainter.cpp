// The draw list's primitives with WebGL2, in as few draw calls as the batch can make: boxes
// and shapes come from the white texel of a picture page, text from the glyph atlas.
#include "frontend/web/WebPainter.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "frontend/core/Pictures.h"
#include "platform/math/MathUtil.h"

namespace frontend {
namespace {

using platform::Color;

// Keeps the channels within 0 to 1 before they become vertex colours; FillEllipse passes its
// colour on raw because FillTriangles clamps every vertex.
Color Clamped(const Color& c) {
    return {platform::Clamp01(c.r), platform::Clamp01(c.g), platform::Clamp01(c.b),
            platform::Clamp01(c.a)};
}

}  // namespace

// Starts the batch at the current window size, so it must come before the frame's other drawing;
// EndFrame flushes what is still queued.
void WebPainter::Clear(const Color& background) {
    batch_.Begin(int(WindowWidth()), int(WindowHeight()), background);
}

void WebPainter::EndFrame() {
    batch_.Flush();
}

void WebPainter::FillRects(std::span<const ScreenRect> rects, const Color& color) {
    const Color c = Clamped(color);
    const GlTexture& plain = pictures_.Plain();
    for (const ScreenRect& r : rects)
        batch_.Fill(plain, r.x, r.y, r.width, r.height, c);
}

void WebPainter::FillEllipse(const SpriteDraw& ellipse, float scale, const Color& color,
                             int segments) {
    std::vector<ColorVertex> v;
    // An inner scale of 0 closes the band to a full ellipse, and the same colour for both edges
    // keeps the fill flat.
    AppendEllipseBand(v, ellipse, segments, 0, scale, color, color);
    FillTriangles(v);
}

void WebPainter::FillTriangles(const std::vector<ColorVertex>& triangles) {
    const GlTexture& plain = pictures_.Plain();
    std::vector<GlVertex> out;
    out.reserve(triangles.size());
    for (const ColorVertex& t : triangles) {
        const Color c = Clamped(t.color);
        // Every vertex gets the same white texel, so the vertex colour alone decides what is seen.
        out.push_back({t.x, t.y, plain.whiteU, plain.whiteV, c.r, c.g, c.b, c.a});
    }
    batch_.Triangles(plain, out.data(), out.size());
}

void WebPainter::DrawPart(const WebPictureAtlas::Part& part, const float corners[8],
                          const Color& color) {
    // A picture without an overlay leaves that texture null, so callers can pass both parts
    // unconditionally.
    if (!part.texture) return;
    batch_.Quad(*part.texture, corners, part.u0, part.v0, part.u1, part.v1, Clamped(color));
}

void WebPainter::DrawSprite(const SpriteDraw& s) {
    const WebPictureAtlas::Entry& picture = pictures_.Get(s.sprite, std::max(s.width, s.length));
    // Clockwise on screen about the centre, as the window turns its sprites.
    const float a = s.angleDegrees * platform::kDegToRad;
    const float cs = std::cos(a), sn = std::sin(a);
    const float hw = s.width * 0.5f, hl = s.length * 0.5f;
    float corners[8];
    // Corners run top left, top right, bottom right, bottom left, the order DrawPicture uses too.
    // With y downwards, a 20 by 40 sprite at 90 degrees sends its top left offset (-10, -20) to
    // (20, -10), a clockwise quarter turn.
    const float dx[4] = {-hw, hw, hw, -hw}, dy[4] = {-hl, -hl, hl, hl};
    for (int i = 0; i < 4; ++i) {
        corners[2 * i] = s.center.x + dx[i] * cs - dy[i] * sn;
        corners[2 * i + 1] = s.center.y + dx[i] * sn + dy[i] * cs;
    }
    DrawPart(picture.tinted, corners, s.color);
    // The overlay keeps its own colours and takes just the alpha, so it fades together with the
    // tinted part.
    DrawPart(picture.overlay, corners, Color{1, 1, 1, s.color.a});
}

void WebPainter::FillRounded(const ScreenRect& r, const Color& color, float corner) {
    // Rounds the edges, not the size, so boxes sharing an edge meet on the same pixel: x 10.4 with
    // width 5.2 covers 10 to 16.
    const float x0 = std::round(r.x), y0 = std::round(r.y);
    const float x1 = std::round(r.x + r.width), y1 = std::round(r.y + r.height);
    const float w = x1 - x0, h = y1 - y0;
    const Color c = Clamped(color);
    // Written as a negation so that a NaN size is turned away as well.
    if (!(w > 0) || !(h > 0) || c.a <= 0) return;
    // Half the shorter side caps the corner, so opposite corners cannot overlap: a 30 by 9 box
    // with corner 8 gets k = 4.
    const float k = std::floor(std::min({corner, w * 0.5f, h * 0.5f}));
    // Asks for a disc 2k across because a quarter of it fills a k by k corner.
    const WebPictureAtlas::Part& disc = pictures_.Get(kPlainDisc, 2 * k).tinted;
    if (k < 1 || !disc.texture) {
        batch_.Fill(pictures_.Plain(), x0, y0, w, h, c);
        return;
    }
    // The body from the disc's page (its white texel), the corners from the disc's quarters.
    const GlTexture& page = *disc.texture;
    // The middle column has the full height and the side strips stop short of the corners. No two
    // pieces overlap, so a translucent colour is not blended twice.
    batch_.Fill(page, x0 + k, y0, w - 2 * k, h, c);
    batch_.Fill(page, x0, y0 + k, k, h - 2 * k, c);
    batch_.Fill(page, x1 - k, y0 + k, k, h - 2 * k, c);
    const float um = (disc.u0 + disc.u1) * 0.5f, vm = (disc.v0 + disc.v1) * 0.5f;
    batch_.Rect(page, x0, y0, k, k, disc.u0, disc.v0, um, vm, c);
    batch_.Rect(page, x1 - k, y0, k, k, um, disc.v0, disc.u1, vm, c);
    batch_.Rect(page, x0, y1 - k, k, k, disc.u0, vm, um, disc.v1, c);
    batch_.Rect(page, x1 - k, y1 - k, k, k, um, vm, disc.u1, disc.v1, c);
}

void WebPainter::DrawPicture(std::string_view name, const ScreenRect& box, const Color& color) {
    const WebPictureAtlas::Entry& picture = pictures_.Get(name, std::max(box.width, box.height));
    const float corners[8] = {box.x,
                              box.y,
                              box.x + box.width,
                              box.y,
                              box.x + box.width,
                              box.y + box.height,
                              box.x,
                              box.y + box.height};
    DrawPart(picture.tinted, corners, color);
    DrawPart(picture.overlay, corners, Color{1, 1, 1, color.a});
}

const TextBlock& WebPainter::LayOut(std::string_view text, float pixels, bool bold,
                                    platform::TextAlign align) {
    // Holds a single layout, so the returned reference shows other text once LayOut runs with
    // different arguments.
    LaidOut& l = laidOut_;
    if (!l.valid || l.text != text || l.pixels != pixels || l.bold != bold || l.align != align) {
        l.block = LayOutText(glyphs_, text, pixels, bold, align);
        // The key needs its own copy, since the caller's view may be gone by the next comparison.
        l.text.assign(text);
        l.pixels = pixels;
        l.bold = bold;
        l.align = align;
        l.valid = true;
    }
    return l.block;
}

float WebPainter::TextWidth(std::string_view text, float pixels, bool bold,
                            platform::TextAlign align) {
    return LayOut(text, pixels, bold, align).width;
}

Painter::TextSize WebPainter::TextBox(std::string_view text, float pixels, bool bold,
                                      platform::TextAlign align) {
    const TextBlock& block = LayOut(text, pixels, bold, align);
    return {block.width, block.height};
}

void WebPainter::DrawTextBlock(std::string_view text, float pixels, bool bold,
                               platform::TextAlign align, float x, float y, const Color& color) {
    const Color c = Clamped(color);
    // The quads are relative to the block's origin, hence the added x and y. The loop walks the
    // kept layout itself, so nothing inside it may lay out another text.
    for (const GlyphQuad& q : LayOut(text, pixels, bold, align).quads)
        batch_.Rect(glyphTexture_, x + q.x, y + q.y, q.width, q.height, q.u0, q.v0, q.u1, q.v1, c);
}

void WebPainter::ClipTo(const ScreenRect& r) {
    batch_.Clip(r.x, r.y, r.width, r.height);
}

void WebPainter::ClipNone() {
    batch_.NoClip();
}

}  // namespace frontend
