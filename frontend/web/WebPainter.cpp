// The same look as the window's painter, drawn with WebGL2: the world (grid fixed in the
// world, the arena floor from its shape, the sprites) and the UI over it (rounded panels,
// pictures, text with a soft shadow, the text field with its caret, the joystick while held
// and the round sprint control), controls answering the pointer.
#include "frontend/web/WebPainter.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "frontend/core/Pictures.h"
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

constexpr float kHoverLighten = 0.14f;
constexpr float kPressDarken = 0.8f;
constexpr float kPressShrink = 0.96f;
constexpr float kDisabledAlpha = 0.55f;
constexpr float kTextRoom = 0.94f;
const Color kAccent = Color::FromHex(0x4FC3F7);
const Color kSprint = Color::FromHex(0xFF9F1C);

Color Times(const Color& a, const Color& b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

ScreenRect Scaled(const ScreenRect& r, float k) {
    const platform::Vector2 c = r.Center();
    return {c.x - r.width * k * 0.5f, c.y - r.height * k * 0.5f, r.width * k, r.height * k};
}

Color Lighten(const Color& c, float t) {
    return {c.r + (1 - c.r) * t, c.g + (1 - c.g) * t, c.b + (1 - c.b) * t, c.a};
}

Color Looked(const WidgetDraw& w, ControlLook look) {
    Color c = w.color;
    if (w.disabled) {
        const float grey = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
        c = platform::Lerp(c, Color{grey, grey, grey, c.a}, 0.6f);
        c.a *= kDisabledAlpha;
        return c;
    }
    if (look == ControlLook::Hovered) return Lighten(c, kHoverLighten);
    if (look == ControlLook::Pressed)
        return {c.r * kPressDarken, c.g * kPressDarken, c.b * kPressDarken, c.a};
    return c;
}

float Luminance(const Color& c) {
    return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
}

Color Clamped(const Color& c) {
    return {platform::Clamp01(c.r), platform::Clamp01(c.g), platform::Clamp01(c.b),
            platform::Clamp01(c.a)};
}

// A band between two ellipses (scale `inner` and `outer` of the floor's half-axes), its
// colour going from `from` on the inside to `to` on the outside.
void Band(std::vector<GlVertex>& out, const GlTexture& plain, const SpriteDraw& f, int segments,
          float inner, float outer, const Color& from, const Color& to) {
    const float a = f.angleDegrees * platform::kDegToRad;
    const platform::Vector2 right{std::cos(a), std::sin(a)};
    const platform::Vector2 forward{std::sin(a), -std::cos(a)};
    auto at = [&](float t, float k) {
        const float x = std::cos(t) * f.width * 0.5f * k;
        const float y = std::sin(t) * f.length * 0.5f * k;
        return f.center + right * x + forward * y;
    };
    const Color cf = Clamped(from), ct = Clamped(to);
    for (int i = 0; i < segments; ++i) {
        const float t0 = platform::kTwoPi * float(i) / float(segments);
        const float t1 = platform::kTwoPi * float(i + 1) / float(segments);
        const auto p0 = at(t0, inner), p1 = at(t1, inner), q0 = at(t0, outer), q1 = at(t1, outer);
        for (const auto& [p, c] :
             {std::pair{p0, cf}, {p1, cf}, {q1, ct}, {p0, cf}, {q1, ct}, {q0, ct}})
            out.push_back({p.x, p.y, plain.whiteU, plain.whiteV, c.r, c.g, c.b, c.a});
    }
}

}  // namespace

void WebPainter::Draw(const DrawList& list, const PointerRouter& pointers, double seconds) {
    windowWidth_ = list.width;
    windowHeight_ = list.height;
    batch_.Begin(int(list.width), int(list.height), list.background);
    DrawWorld(list);
    for (const WidgetDraw& widget : list.widgets)
        DrawWidget(widget, pointers, seconds);
    batch_.Flush();
}

void WebPainter::DrawWorld(const DrawList& list) {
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

void WebPainter::DrawGrid(const DrawList& list) {
    const WorldView& view = list.view;
    const float spacingPx = kGridSpacing * view.pixelsPerUnit;
    if (!(spacingPx >= 6)) return;  // zoomed out so far that a grid would only be noise
    const float thickness = std::max(1.0f, std::round(view.pixelsPerUnit * 0.06f));
    const platform::Vector2 topLeft = view.ScreenToWorld(0, 0);
    const platform::Vector2 bottomRight = view.ScreenToWorld(list.width, list.height);
    const Color line{1, 1, 1, kGridAlpha};
    const GlTexture& plain = pictures_.Plain();
    for (float x = std::floor(topLeft.x / kGridSpacing) * kGridSpacing; x <= bottomRight.x;
         x += kGridSpacing)
        batch_.Fill(plain, std::round(view.WorldToScreen(x, 0).x), 0, thickness, list.height, line);
    for (float z = std::floor(bottomRight.y / kGridSpacing) * kGridSpacing; z <= topLeft.y;
         z += kGridSpacing)
        batch_.Fill(plain, 0, std::round(view.WorldToScreen(0, z).y), list.width, thickness, line);
}

void WebPainter::DrawFloor(const SpriteDraw& f, float pixelsPerUnit) {
    const float radius = 0.5f * std::max(f.width, f.length);
    if (!(radius > 1)) return;
    const int segments = std::clamp(int(radius * platform::kTwoPi / 6.0f), 48, 1024);
    const float rimShare = std::min(0.2f, std::max(2.0f, kRimWidth * pixelsPerUnit) / radius);
    const float glowShare = std::min(0.5f, kRimGlow * pixelsPerUnit / radius);
    const Color tint = f.color;
    const GlTexture& plain = pictures_.Plain();
    std::vector<GlVertex> v;
    const Color fill = Times(kFloor, tint);
    const float inset = 1 - rimShare * 0.5f;
    Band(v, plain, f, segments, 0, inset, fill, fill);
    Band(v, plain, f, segments, 1 - rimShare, 1, Times(kRim, tint).WithAlpha(0.9f * tint.a),
         Times(kRim, tint).WithAlpha(tint.a));
    Band(v, plain, f, segments, 1, 1 + glowShare, Times(kRim, tint).WithAlpha(0.35f * tint.a),
         Times(kRim, tint).WithAlpha(0));
    Band(v, plain, f, segments, 1 - rimShare - glowShare * 0.6f, 1 - rimShare,
         Times(kRim, tint).WithAlpha(0), Times(kRim, tint).WithAlpha(0.18f * tint.a));
    batch_.Triangles(plain, v.data(), v.size());
}

void WebPainter::DrawPart(const WebPictureAtlas::Part& part, const float corners[8],
                          const Color& color) {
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
    const float dx[4] = {-hw, hw, hw, -hw}, dy[4] = {-hl, -hl, hl, hl};
    for (int i = 0; i < 4; ++i) {
        corners[2 * i] = s.center.x + dx[i] * cs - dy[i] * sn;
        corners[2 * i + 1] = s.center.y + dx[i] * sn + dy[i] * cs;
    }
    DrawPart(picture.tinted, corners, s.color);
    DrawPart(picture.overlay, corners, Color{1, 1, 1, s.color.a});
}

void WebPainter::DrawWidget(const WidgetDraw& w, const PointerRouter& pointers, double seconds) {
    const ControlLook look = w.disabled ? ControlLook::Normal : pointers.LookOf(w.control);
    const ScreenRect rect = look == ControlLook::Pressed ? Scaled(w.rect, kPressShrink) : w.rect;
    switch (w.kind) {
        case WidgetKind::Box: {
            const Color c = Looked(w, look);
            if (w.cornerPixels > 0 && c.a > 0.9f) {
                const float drop = std::max(2.0f, std::min(rect.height * 0.06f, 6.0f));
                FillRounded({rect.x, rect.y + drop, rect.width, rect.height},
                            Color{0, 0, 0, 0.28f * c.a}, w.cornerPixels);
            }
            FillRounded(rect, c, w.cornerPixels);
            break;
        }
        case WidgetKind::Picture:
            DrawPicture(w.sprite, rect, Looked(w, look), true);
            break;
        case WidgetKind::Text:
            DrawText(w, rect);
            break;
        case WidgetKind::Field: {
            const platform::InputField* focused = pointers.FocusedField();
            DrawField(w, rect, focused && focused->GetInstanceId() == w.control, seconds);
            break;
        }
        case WidgetKind::Stick:
            DrawStick(w, pointers);
            break;
        case WidgetKind::Hold:
            DrawHold(rect, look == ControlLook::Pressed);
            break;
    }
}

void WebPainter::FillRounded(const ScreenRect& r, const Color& color, float corner) {
    const float x0 = std::round(r.x), y0 = std::round(r.y);
    const float x1 = std::round(r.x + r.width), y1 = std::round(r.y + r.height);
    const float w = x1 - x0, h = y1 - y0;
    const Color c = Clamped(color);
    if (!(w > 0) || !(h > 0) || c.a <= 0) return;
    const float k = std::floor(std::min({corner, w * 0.5f, h * 0.5f}));
    const WebPictureAtlas::Part& disc = pictures_.Get(kPlainDisc, 2 * k).tinted;
    if (k < 1 || !disc.texture) {
        batch_.Fill(pictures_.Plain(), x0, y0, w, h, c);
        return;
    }
    // The body from the disc's page (its white texel), the corners from the disc's quarters.
    const GlTexture& page = *disc.texture;
    batch_.Fill(page, x0 + k, y0, w - 2 * k, h, c);
    batch_.Fill(page, x0, y0 + k, k, h - 2 * k, c);
    batch_.Fill(page, x1 - k, y0 + k, k, h - 2 * k, c);
    const float um = (disc.u0 + disc.u1) * 0.5f, vm = (disc.v0 + disc.v1) * 0.5f;
    batch_.Rect(page, x0, y0, k, k, disc.u0, disc.v0, um, vm, c);
    batch_.Rect(page, x1 - k, y0, k, k, um, disc.v0, disc.u1, vm, c);
    batch_.Rect(page, x0, y1 - k, k, k, disc.u0, vm, um, disc.v1, c);
    batch_.Rect(page, x1 - k, y1 - k, k, k, um, vm, disc.u1, disc.v1, c);
}

void WebPainter::DrawPicture(std::string_view name, const ScreenRect& r, const Color& color,
                             bool keepAspect) {
    ScreenRect box = r;
    if (keepAspect) {
        const float side = std::min(r.width, r.height);
        box = {r.x + (r.width - side) * 0.5f, r.y + (r.height - side) * 0.5f, side, side};
    }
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

void WebPainter::DrawBlock(const TextBlock& block, float x, float y, const Color& color) {
    const Color c = Clamped(color);
    for (const GlyphQuad& q : block.quads)
        batch_.Rect(glyphTexture_, x + q.x, y + q.y, q.width, q.height, q.u0, q.v0, q.u1, q.v1, c);
}

void WebPainter::DrawText(const WidgetDraw& w, const ScreenRect& r) {
    float pixels = w.fontPixels;
    TextBlock block = LayOutText(glyphs_, w.text, pixels, w.bold, w.align);
    // A text wider than its box, or than the window, is set smaller rather than cut off.
    const float room = std::min(r.width, windowWidth_ * kTextRoom);
    if (block.width > 0 && block.width > room) {
        pixels *= room / block.width;
        block = LayOutText(glyphs_, w.text, pixels, w.bold, w.align);
    }
    if (block.quads.empty()) return;
    float x = r.x + (r.width - block.width) * 0.5f;
    if (w.align == platform::TextAlign::Left) x = r.x;
    if (w.align == platform::TextAlign::Right) x = r.x + r.width - block.width;
    const float y = std::round(r.y + (r.height - block.height) * 0.5f);
    x = std::round(x);
    if (Luminance(w.color) > 0.5f) {
        const float drop = std::max(1.0f, std::round(pixels * 0.06f));
        DrawBlock(block, x, y + drop, Color{0, 0, 0, 0.45f * w.color.a});
    }
    DrawBlock(block, x, y, w.color);
}

void WebPainter::DrawField(const WidgetDraw& w, const ScreenRect& r, bool focused, double seconds) {
    const float pad = std::max(4.0f, w.fontPixels * 0.4f);
    batch_.Clip(r.x, r.y, r.width, r.height);
    const TextBlock block =
        LayOutText(glyphs_, w.text, w.fontPixels, false, platform::TextAlign::Left);
    const float room = r.width - 2 * pad;
    // While typing past the box's end, the end of the text stays in view.
    float x = r.x + pad;
    if (!w.placeholder && block.width > room) x = r.x + r.width - pad - block.width;
    x = std::round(x);
    const float y = std::round(r.y + (r.height - block.height) * 0.5f);
    DrawBlock(block, x, y, w.color);
    if (focused) {
        const float caretHeight = w.fontPixels * 1.05f;
        const bool on = std::fmod(seconds, 1.0) < 0.6;
        const float caretX = w.placeholder ? r.x + pad : x + block.width + 1;
        if (on)
            batch_.Fill(pictures_.Plain(), std::round(caretX),
                        std::round(r.y + (r.height - caretHeight) * 0.5f),
                        std::max(2.0f, std::round(w.fontPixels * 0.07f)), caretHeight, kAccent);
        const float inset = std::min(r.width * 0.25f, pad);
        batch_.Fill(pictures_.Plain(), r.x + inset, r.y + r.height - 3, r.width - 2 * inset, 3,
                    kAccent.WithAlpha(220.0f / 255.0f));
    }
    batch_.NoClip();
}

void WebPainter::DrawStick(const WidgetDraw& w, const PointerRouter& pointers) {
    if (!w.control || pointers.StickControl() != w.control || !(w.stickRadiusPixels > 0)) return;
    const float r = w.stickRadiusPixels;
    const platform::Vector2 base = pointers.StickBase();
    const platform::Vector2 knob = pointers.StickKnob();
    DrawPicture(kStickBase, {base.x - r, base.y - r, 2 * r, 2 * r}, Color{1, 1, 1, 0.9f}, false);
    const float k = r * 0.46f;
    DrawPicture(kStickKnob, {knob.x - k, knob.y - k, 2 * k, 2 * k}, Color{0.92f, 0.95f, 1, 0.95f},
                false);
}

void WebPainter::DrawHold(const ScreenRect& r, bool pressed) {
    const float side = std::min(r.width, r.height);
    const platform::Vector2 c = r.Center();
    const ScreenRect circle{c.x - side * 0.5f, c.y - side * 0.5f, side, side};
    DrawPicture(kPlainDisc, circle,
                pressed ? kSprint.WithAlpha(0.95f) : Color{0.06f, 0.07f, 0.11f, 0.55f}, false);
    DrawPicture(kStickBase, circle, Color{1, 1, 1, pressed ? 0.0f : 0.8f}, false);
    DrawPicture(kSprintIcon, Scaled(circle, 0.5f), Color{1, 1, 1, 0.95f}, false);
}

}  // namespace frontend
