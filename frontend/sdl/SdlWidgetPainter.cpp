// The UI over the arena: rounded panels, pictures, text with a soft shadow, the text field
// with its caret, the joystick while held and the round sprint control. Controls answer the
// pointer: lighter under the mouse, darker and a little smaller while pressed.
#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "frontend/core/Pictures.h"
#include "frontend/sdl/SdlColors.h"
#include "frontend/sdl/SdlPainter.h"

namespace frontend {
namespace {

using platform::Color;

constexpr float kHoverLighten = 0.14f;  // share of the way to white
constexpr float kPressDarken = 0.8f;    // multiplies the colour
constexpr float kPressShrink = 0.96f;   // a pressed control shrinks about its centre
constexpr float kDisabledAlpha = 0.55f;
constexpr float kTextRoom = 0.94f;  // share of the window's width a line may take
const Color kAccent = Color::FromHex(0x4FC3F7);
const Color kSprint = Color::FromHex(0xFF9F1C);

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

}  // namespace

void SdlPainter::Draw(const DrawList& list, const PointerRouter& pointers, double seconds) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    windowWidth_ = list.width;
    windowHeight_ = list.height;
    DrawWorld(list);
    for (const WidgetDraw& widget : list.widgets)
        DrawWidget(widget, pointers, seconds);
    text_.EndFrame();
}

void SdlPainter::DrawWidget(const WidgetDraw& w, const PointerRouter& pointers, double seconds) {
    const ControlLook look = w.disabled ? ControlLook::Normal : pointers.LookOf(w.control);
    const ScreenRect rect = look == ControlLook::Pressed ? Scaled(w.rect, kPressShrink) : w.rect;
    switch (w.kind) {
        case WidgetKind::Box: {
            const Color c = Looked(w, look);
            if (w.cornerPixels > 0 && c.a > 0.9f) {
                const float drop = std::max(2.0f, std::min(rect.height * 0.06f, 6.0f));
                FillRounded({rect.x, rect.y + drop, rect.width, rect.height},
                            ToSdl(Color{0, 0, 0, 0.28f * c.a}), w.cornerPixels);
            }
            FillRounded(rect, ToSdl(c), w.cornerPixels);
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

void SdlPainter::FillRounded(const ScreenRect& r, const SDL_Color& color, float corner) {
    // Whole pixels, so the nine pieces neither overlap nor leave seams.
    const float x0 = std::round(r.x), y0 = std::round(r.y);
    const float x1 = std::round(r.x + r.width), y1 = std::round(r.y + r.height);
    const float w = x1 - x0, h = y1 - y0;
    if (!(w > 0) || !(h > 0) || color.a == 0) return;
    SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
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
    SDL_QueryTexture(disc, nullptr, nullptr, &tw, &th);
    const int hw = tw / 2, hh = th / 2;
    SDL_SetTextureColorMod(disc, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(disc, color.a);
    const SDL_Rect src[] = {{0, 0, hw, hh}, {hw, 0, hw, hh}, {0, hh, hw, hh}, {hw, hh, hw, hh}};
    const SDL_FRect dst[] = {
        {x0, y0, c, c}, {x1 - c, y0, c, c}, {x0, y1 - c, c, c}, {x1 - c, y1 - c, c, c}};
    for (int i = 0; i < 4; ++i)
        SDL_RenderCopyF(renderer_, disc, &src[i], &dst[i]);
}

void SdlPainter::DrawPicture(std::string_view name, const ScreenRect& r, const Color& color,
                             bool keepAspect) {
    ScreenRect box = r;
    if (keepAspect) {
        const float side = std::min(r.width, r.height);
        box = {r.x + (r.width - side) * 0.5f, r.y + (r.height - side) * 0.5f, side, side};
    }
    const SdlPictureAtlas::Entry& picture = pictures_.Get(name, std::max(box.width, box.height));
    const SDL_FRect dst{box.x, box.y, box.width, box.height};
    if (picture.tinted) {
        Tint(picture.tinted, color);
        SDL_RenderCopyF(renderer_, picture.tinted, nullptr, &dst);
    }
    if (picture.overlay) {
        Tint(picture.overlay, Color{1, 1, 1, color.a});
        SDL_RenderCopyF(renderer_, picture.overlay, nullptr, &dst);
    }
}

void SdlPainter::DrawText(const WidgetDraw& w, const ScreenRect& r) {
    float pixels = w.fontPixels;
    int width = 0, height = 0;
    text_.Measure(w.text, pixels, w.bold, width, height);
    // A text wider than its box, or than the window, is set smaller rather than cut off.
    const float room = std::min(r.width, windowWidth_ * kTextRoom);
    if (width > 0 && float(width) > room) pixels *= room / float(width);
    const SdlText::Line line = text_.Get(w.text, pixels, w.bold, w.align);
    if (!line.texture) return;
    float x = r.x + (r.width - float(line.width)) * 0.5f;
    if (w.align == platform::TextAlign::Left) x = r.x;
    if (w.align == platform::TextAlign::Right) x = r.x + r.width - float(line.width);
    const float y = std::round(r.y + (r.height - float(line.height)) * 0.5f);
    x = std::round(x);
    if (Luminance(w.color) > 0.5f) {
        const float drop = std::max(1.0f, std::round(pixels * 0.06f));
        Tint(line.texture, Color{0, 0, 0, 0.45f * w.color.a});
        const SDL_FRect shadow{x, y + drop, float(line.width), float(line.height)};
        SDL_RenderCopyF(renderer_, line.texture, nullptr, &shadow);
    }
    Tint(line.texture, w.color);
    const SDL_FRect dst{x, y, float(line.width), float(line.height)};
    SDL_RenderCopyF(renderer_, line.texture, nullptr, &dst);
}

void SdlPainter::DrawField(const WidgetDraw& w, const ScreenRect& r, bool focused, double seconds) {
    const float pad = std::max(4.0f, w.fontPixels * 0.4f);
    const SDL_Rect clip{int(std::floor(r.x)), int(std::floor(r.y)), int(std::ceil(r.width)),
                        int(std::ceil(r.height))};
    SDL_RenderSetClipRect(renderer_, &clip);
    const SdlText::Line line = text_.Get(w.text, w.fontPixels, false, platform::TextAlign::Left);
    const float room = r.width - 2 * pad;
    int beforeCaret = 0, lineHeight = 0;
    if (!w.placeholder && w.caretByte > 0)
        text_.Measure(std::string_view(w.text).substr(0, w.caretByte), w.fontPixels, false,
                      beforeCaret, lineHeight);
    // A text longer than the box shows its end, unless the caret has moved back past the
    // box's start: then the caret stays in view.
    float x = r.x + pad;
    if (!w.placeholder && float(line.width) > room) {
        x = r.x + r.width - pad - float(line.width);
        if (x + float(beforeCaret) < r.x + pad) x = r.x + pad - float(beforeCaret);
    }
    x = std::round(x);
    const float y = std::round(r.y + (r.height - float(line.height)) * 0.5f);
    if (line.texture) {
        Tint(line.texture, w.color);
        const SDL_FRect dst{x, y, float(line.width), float(line.height)};
        SDL_RenderCopyF(renderer_, line.texture, nullptr, &dst);
    }
    if (focused) {
        const float caretHeight = w.fontPixels * 1.05f;
        const bool on = std::fmod(seconds, 1.0) < 0.6;
        const SDL_Color accent = ToSdl(kAccent);
        SDL_SetRenderDrawColor(renderer_, accent.r, accent.g, accent.b, on ? 255 : 0);
        const float caretX = w.placeholder ? r.x + pad : x + float(beforeCaret) + 1;
        const SDL_FRect caret{std::round(caretX), std::round(r.y + (r.height - caretHeight) * 0.5f),
                              std::max(2.0f, std::round(w.fontPixels * 0.07f)), caretHeight};
        SDL_RenderFillRectF(renderer_, &caret);
        SDL_SetRenderDrawColor(renderer_, accent.r, accent.g, accent.b, 220);
        const float inset = std::min(r.width * 0.25f, pad);
        const SDL_FRect underline{r.x + inset, r.y + r.height - 3, r.width - 2 * inset, 3};
        SDL_RenderFillRectF(renderer_, &underline);
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
}

void SdlPainter::DrawStick(const WidgetDraw& w, const PointerRouter& pointers) {
    if (!w.control || pointers.StickControl() != w.control || !(w.stickRadiusPixels > 0)) return;
    const float r = w.stickRadiusPixels;
    // Drawn at its home, not under the press, so it never covers the player's head.
    const platform::Vector2 base = StickHome(w.rect, r);
    const platform::Vector2 knob = base + (pointers.StickKnob() - pointers.StickBase());
    DrawPicture(kStickBase, {base.x - r, base.y - r, 2 * r, 2 * r}, Color{1, 1, 1, 0.9f}, false);
    const float k = r * 0.46f;
    DrawPicture(kStickKnob, {knob.x - k, knob.y - k, 2 * k, 2 * k}, Color{0.92f, 0.95f, 1, 0.95f},
                false);
}

void SdlPainter::DrawHold(const ScreenRect& r, bool pressed) {
    const float side = std::min(r.width, r.height);
    const platform::Vector2 c = r.Center();
    const ScreenRect circle{c.x - side * 0.5f, c.y - side * 0.5f, side, side};
    DrawPicture(kPlainDisc, circle,
                pressed ? kSprint.WithAlpha(0.95f) : Color{0.06f, 0.07f, 0.11f, 0.55f}, false);
    DrawPicture(kStickBase, circle, Color{1, 1, 1, pressed ? 0.0f : 0.8f}, false);
    DrawPicture(kSprintIcon, Scaled(circle, 0.5f), Color{1, 1, 1, 0.95f}, false);
}

}  // namespace frontend
