// The UI over the arena: rounded panels with a drop shadow, pictures, text with a soft shadow,
// the text field with its caret, the joystick while held and the round sprint control.
// Controls answer the pointer: lighter under the mouse, darker and a little smaller while
// pressed.
#include "frontend/core/Painter.h"

#include <algorithm>
#include <cmath>

#include "frontend/core/Pictures.h"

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

// Moves each channel the same share of its way to 1, so nothing overshoots: 0.5 becomes 0.57 at
// 0.14. Alpha is kept.
Color Lighten(const Color& c, float t) {
    return {c.r + (1 - c.r) * t, c.g + (1 - c.g) * t, c.b + (1 - c.b) * t, c.a};
}

ScreenRect SquareIn(const ScreenRect& r) {
    const float side = std::min(r.width, r.height);
    return {r.x + (r.width - side) * 0.5f, r.y + (r.height - side) * 0.5f, side, side};
}

// The weights add up to 1, so white gives 1 and black 0. Looked uses it as the grey of a disabled
// control, DrawText to tell light text from dark.
float Luminance(const Color& c) {
    return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
}

Color Looked(const WidgetDraw& w, ControlLook look) {
    Color c = w.color;
    // Disabled is settled before hover and press, so such a control can't light up. The grey
    // carries the colour's own alpha, which leaves the fade to the multiplication after the blend.
    if (w.disabled) {
        const float grey = Luminance(c);
        c = platform::Lerp(c, Color{grey, grey, grey, c.a}, 0.6f);
        c.a *= kDisabledAlpha;
        return c;
    }
    if (look == ControlLook::Hovered) return Lighten(c, kHoverLighten);
    if (look == ControlLook::Pressed)
        return {c.r * kPressDarken, c.g * kPressDarken, c.b * kPressDarken, c.a};
    return c;
}

}  // namespace

void Painter::Draw(const DrawList& list, const PointerRouter& pointers, double seconds) {
    // The size has to be stored before any widget is drawn, because DrawText limits its lines by
    // windowWidth_.
    windowWidth_ = list.width;
    windowHeight_ = list.height;
    // Rebuilt for each list, ahead of the widgets that look themselves up in it. It holds ids
    // rather than pointers, so nothing here keeps a control alive or dangles.
    keyHeld_.clear();
    for (const HitTarget& target : list.targets)
        if (target.kind == TargetKind::Hold && pointers.KeyHolding(target.holdButton))
            keyHeld_.push_back(target.control.Id());
    Clear(list.background);
    DrawWorld(list);
    for (const WidgetDraw& widget : list.widgets)
        DrawWidget(widget, pointers, seconds);
    EndFrame();
}

void Painter::DrawWidget(const WidgetDraw& w, const PointerRouter& pointers, double seconds) {
    // A widget without a control is never looked up as held by a key. For the others a held key
    // shows as pressed wherever the pointer is, except when the widget is disabled.
    const bool keyHeld =
        w.control && std::find(keyHeld_.begin(), keyHeld_.end(), w.control) != keyHeld_.end();
    const ControlLook look = w.disabled ? ControlLook::Normal
                             : keyHeld  ? ControlLook::Pressed
                                        : pointers.LookOf(w.control);
    const ScreenRect rect = look == ControlLook::Pressed ? Scaled(w.rect, kPressShrink) : w.rect;
    switch (w.kind) {
        case WidgetKind::Box: {
            const Color c = Looked(w, look);
            // Only a nearly opaque box gets a shadow, since it would show through a translucent
            // one. The drop is 6% of the height within 2 to 6 pixels: 3 for a height of 50, 6 for
            // 200.
            if (w.cornerPixels > 0 && c.a > 0.9f) {
                const float drop = std::max(2.0f, std::min(rect.height * 0.06f, 6.0f));
                FillRounded({rect.x, rect.y + drop, rect.width, rect.height},
                            Color{0, 0, 0, 0.28f * c.a}, w.cornerPixels);
            }
            FillRounded(rect, c, w.cornerPixels);
            break;
        }
        case WidgetKind::Picture:
            DrawPicture(w.sprite, SquareIn(rect), Looked(w, look));  // keeps the aspect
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
            // Takes the widget's own rectangle, not the shrunk one, so that being pressed doesn't
            // shift the stick's home.
            DrawStick(w, pointers);
            break;
        case WidgetKind::Hold:
            DrawHold(rect, look == ControlLook::Pressed);
            break;
    }
}

void Painter::DrawText(const WidgetDraw& w, const ScreenRect& r) {
    float pixels = w.fontPixels;
    const float width = TextWidth(w.text, pixels, w.bold, w.align);
    // A text wider than its box, or than the window, is set smaller rather than cut off.
    const float room = std::min(r.width, windowWidth_ * kTextRoom);
    // Assumes width grows in step with font size: text 500 wide in a room of 400 goes from 30
    // pixels to 24. The block is measured again afterwards, because its placement needs the size
    // really drawn.
    if (width > 0 && width > room) pixels *= room / width;
    const TextSize block = TextBox(w.text, pixels, w.bold, w.align);
    float x = r.x + (r.width - block.width) * 0.5f;
    if (w.align == platform::TextAlign::Left) x = r.x;
    if (w.align == platform::TextAlign::Right) x = r.x + r.width - block.width;
    const float y = std::round(r.y + (r.height - block.height) * 0.5f);
    x = std::round(x);
    // Only light text gets the dark copy, drawn first so that it lies underneath. Its offset is 6%
    // of the font size in whole pixels, at least 1: 2 pixels at size 40.
    if (Luminance(w.color) > 0.5f) {
        const float drop = std::max(1.0f, std::round(pixels * 0.06f));
        DrawTextBlock(w.text, pixels, w.bold, w.align, x, y + drop,
                      Color{0, 0, 0, 0.45f * w.color.a});
    }
    DrawTextBlock(w.text, pixels, w.bold, w.align, x, y, w.color);
}

void Painter::DrawField(const WidgetDraw& w, const ScreenRect& r, bool focused, double seconds) {
    const float pad = std::max(4.0f, w.fontPixels * 0.4f);
    constexpr platform::TextAlign kLeft = platform::TextAlign::Left;
    // Holds until the ClipNone at the end, so a return added in between would leave later widgets
    // clipped to this field.
    ClipTo(r);
    const TextSize block = TextBox(w.text, w.fontPixels, false, kLeft);
    const float room = r.width - 2 * pad;
    // caretByte counts bytes, not characters, so it has to fall between whole characters for the
    // measured prefix to be valid text. A placeholder isn't typed text and counts as nothing
    // before the caret.
    const float beforeCaret =
        !w.placeholder && w.caretByte > 0
            ? TextWidth(std::string_view(w.text).substr(0, w.caretByte), w.fontPixels, false, kLeft)
            : 0;
    // A text longer than the box shows its end, unless the caret has moved back past the
    // box's start: then the caret stays in view.
    float x = r.x + pad;
    if (!w.placeholder && block.width > room) {
        // With a box 200 wide at 0, a pad of 10 and text 300 wide, x is -110 and the text ends at
        // 190. A caret 50 into the text would then land at -60, so x moves to -40 and the caret to
        // 10.
        x = r.x + r.width - pad - block.width;
        if (x + beforeCaret < r.x + pad) x = r.x + pad - beforeCaret;
    }
    x = std::round(x);
    const float y = std::round(r.y + (r.height - block.height) * 0.5f);
    DrawTextBlock(w.text, w.fontPixels, false, kLeft, x, y, w.color);
    if (focused) {
        const float caretHeight = w.fontPixels * 1.05f;
        // The caret shows for the first 0.6 of each second.
        const bool on = std::fmod(seconds, 1.0) < 0.6;
        const float caretX = w.placeholder ? r.x + pad : x + beforeCaret + 1;
        if (on)
            FillRect({std::round(caretX), std::round(r.y + (r.height - caretHeight) * 0.5f),
                      std::max(2.0f, std::round(w.fontPixels * 0.07f)), caretHeight},
                     kAccent);
        // Capping the inset at a quarter of the width leaves the underline at least half the box,
        // however narrow it is.
        const float inset = std::min(r.width * 0.25f, pad);
        FillRect({r.x + inset, r.y + r.height - 3, r.width - 2 * inset, 3},
                 kAccent.WithAlpha(220.0f / 255.0f));
    }
    ClipNone();
}

void Painter::DrawStick(const WidgetDraw& w, const PointerRouter& pointers) {
    // The stick is drawn only while the pointers hold this very control. The negated comparison
    // also rejects a NaN radius.
    if (!w.control || pointers.StickControl() != w.control || !(w.stickRadiusPixels > 0)) return;
    const float r = w.stickRadiusPixels;
    // Drawn at its home, not under the press, so it never covers the player's head.
    const platform::Vector2 base = StickHome(w.rect, r);
    // Only the knob's offset from the press is used, moved over to the home: a drag 30 pixels to
    // the right shows the knob 30 pixels right of base, wherever the press began.
    const platform::Vector2 knob = base + (pointers.StickKnob() - pointers.StickBase());
    DrawPicture(kStickBase, {base.x - r, base.y - r, 2 * r, 2 * r}, Color{1, 1, 1, 0.9f});
    const float k = r * 0.46f;
    DrawPicture(kStickKnob, {knob.x - k, knob.y - k, 2 * k, 2 * k}, Color{0.92f, 0.95f, 1, 0.95f});
}

void Painter::DrawHold(const ScreenRect& r, bool pressed) {
    const float side = std::min(r.width, r.height);
    const platform::Vector2 c = r.Center();
    const ScreenRect circle{c.x - side * 0.5f, c.y - side * 0.5f, side, side};
    // Back to front: disc, ring, icon. While pressed the ring's alpha is 0, leaving the icon on
    // the bright disc alone.
    DrawPicture(kPlainDisc, circle,
                pressed ? kSprint.WithAlpha(0.95f) : Color{0.06f, 0.07f, 0.11f, 0.55f});
    DrawPicture(kStickBase, circle, Color{1, 1, 1, pressed ? 0.0f : 0.8f});
    DrawPicture(kSprintIcon, Scaled(circle, 0.5f), Color{1, 1, 1, 0.95f});
}

}  // namespace frontend
