#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/math/Color.h"
#include "platform/math/Vector3.h"
#include "platform/scene/Component.h"
#include "platform/ui/Binding.h"

namespace platform {

/// Root of a panel tree: widgets below it are laid out in a reference area of
/// `referenceWidth` × `referenceHeight` units, which the window scales to fit its size.
class Canvas final : public ComponentOf<Canvas> {
  public:
    const char* TypeName() const override { return "Canvas"; }
    float referenceWidth = 1920;
    float referenceHeight = 1080;
    int sortOrder = 0;  // higher draws later (on top)
    /// Reference units across and down that the window keeps in view (0: no such need): a
    /// window narrower or shorter than that at its usual scale draws the canvas smaller, so a
    /// wide panel stays whole, every control in reach, on a portrait phone.
    float keepWidth = 0;
    float keepHeight = 0;
    /// What a window taller than wide keeps in view instead, for a canvas whose panels take
    /// another shape there (RectLayout::portrait); negative: the same as keepWidth and keepHeight.
    float portraitKeepWidth = -1;
    float portraitKeepHeight = -1;

    /// The reference units to keep in view in a portrait (`portrait`) or other window.
    Vector2 KeepFor(bool portrait) const {
        return {portrait && portraitKeepWidth >= 0 ? portraitKeepWidth : keepWidth,
                portrait && portraitKeepHeight >= 0 ? portraitKeepHeight : keepHeight};
    }
};

/// Marks an object as a panel: a screen or overlay shown and hidden by making it active or
/// inactive (canvases count as panels too).
class Panel final : public ComponentOf<Panel> {
  public:
    const char* TypeName() const override { return "Panel"; }
};

/// A box inside a parent's rectangle: the anchors are fractions of the parent (0,0
/// bottom-left, 1,1 top-right); the offsets, in reference units, move the corners from the
/// anchor points. Equal anchors with offsets give a fixed-size box pinned to a point; anchors
/// 0 and 1 with zero offsets fill the parent.
struct LayoutBox {
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 offsetMin{-50, -50};
    Vector2 offsetMax{50, 50};
};

/// Placement of a widget inside its parent's rectangle (the canvas for a top-level widget),
/// read as a LayoutBox. `portrait`, when set, is where the widget goes instead in an area
/// taller than wide (a phone held upright); in a landscape or square area it is ignored. The
/// pick is made each time a rectangle is laid out, so a panel built once rearranges itself
/// when the window turns. (The second box lives here, not in a component of its own, so a
/// panel given one creates no more objects than before, and the ids of what is built after
/// it stay as they were.)
class RectLayout final : public ComponentOf<RectLayout> {
  public:
    const char* TypeName() const override { return "RectLayout"; }
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 offsetMin{-50, -50};
    Vector2 offsetMax{50, 50};
    std::optional<LayoutBox> portrait;
};

/// An area taller than wide: where a RectLayout's portrait box and a canvas's portrait keep
/// apply.
inline bool IsPortrait(float width, float height) {
    return height > width;
}

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;  // x, y: bottom-left corner
    bool Contains(float px, float py) const {
        return px >= x && py >= y && px <= x + width && py <= y + height;
    }
};

/// The widget's rectangle in reference units, from the layouts up the hierarchy to its canvas,
/// in a root area of `rootWidth` × `rootHeight` (the window's shape in reference units): an
/// object without a layout fills its parent; in a portrait area a layout's portrait box wins.
Rect ResolveRectIn(const GameObject& widget, float rootWidth, float rootHeight);

/// The same in its canvas's reference area (1920 × 1080 without a canvas).
Rect ResolveRect(const GameObject& widget);

enum class TextAlign { Left, Center, Right };

/// A text label.
class Label final : public ComponentOf<Label> {
  public:
    const char* TypeName() const override { return "Label"; }
    std::string text;
    Color color{1, 1, 1, 1};
    float fontSize = 36;  // reference units
    TextAlign align = TextAlign::Center;
    bool bold = false;
    /// `prefix` then `number`, written into the label's own buffer: counters are set every
    /// frame, and a new string each time would cost an allocation.
    void SetText(std::string_view prefix, long number) {
        text.assign(prefix);
        text += std::to_string(number);
    }
};

/// A picture: a named sprite drawn in a colour (white draws it as it is), or a plain box of
/// that colour when the sprite is empty. `drawn` switches the drawing off without hiding the
/// object.
class Image final : public ComponentOf<Image> {
  public:
    const char* TypeName() const override { return "Image"; }
    std::string sprite;
    Color color{1, 1, 1, 1};
    bool drawn = true;
    float cornerRadius = 0;  // reference units, for rounded panels and buttons
};

/// A control bound to an operation; the window calls it when a press is released over it.
/// What the keyboard does with a control when nothing covers it: Enter presses a panel's
/// main control, Escape its way back (a close or cancel control).
enum class KeyRole { None, Main, Back };

class Button final : public ComponentOf<Button> {
  public:
    const char* TypeName() const override { return "Button"; }
    Binding onClick;
    bool interactable = true;
    KeyRole keyRole = KeyRole::None;
    /// Calls the bound operation; false when it cannot (not interactable, not live, no target).
    bool Press();
};

/// A one-line text field with a caret. Whatever is typed, pasted or set is cleaned as by
/// `SanitizeText`: valid UTF-8 only, no control characters, at most `characterLimit`
/// characters in the field.
class InputField final : public ComponentOf<InputField> {
  public:
    const char* TypeName() const override { return "InputField"; }
    std::string placeholder;
    Color textColor{1, 1, 1, 1};
    float fontSize = 36;
    int characterLimit = 16;  // characters (code points), not bytes

    const std::string& Text() const { return text_; }
    /// Replaces the text; the caret goes to its end.
    void SetText(std::string_view text);
    /// Inserts typed or pasted text at the caret, as much of it as the limit leaves room for,
    /// and moves the caret past it.
    void Type(std::string_view typed);
    /// Removes the character before the caret.
    void Backspace();
    /// Removes the character after the caret.
    void Delete();
    /// Moves the caret by whole characters (negative: towards the start), within the text.
    void MoveCaret(int characters);
    void CaretToStart() { caret_ = 0; }
    void CaretToEnd() { caret_ = text_.size(); }
    /// The caret's place as a byte offset into Text(), always between two characters.
    size_t CaretByte() const { return caret_; }

  private:
    std::string text_;
    size_t caret_ = 0;
};

/// The on-screen joystick's area: a press anywhere inside the object's rectangle places the
/// stick there, and dragging moves its knob; the knob's offset, divided by `radius`, gives the
/// axes "Horizontal" and "Vertical" (right and up positive, within the unit circle).
class Joystick final : public ComponentOf<Joystick> {
  public:
    const char* TypeName() const override { return "Joystick"; }
    float radius = 110;  // reference units: a drag this far is full deflection
};

/// A control held for an input button (the sprint button holds "Jump" while pressed).
class HoldButton final : public ComponentOf<HoldButton> {
  public:
    const char* TypeName() const override { return "HoldButton"; }
    std::string button = "Jump";
};

/// Valid UTF-8 with control characters removed, at most `limit` code points; with `keep`,
/// also only the code points it accepts.
std::string SanitizeText(std::string_view text, int limit,
                         const std::function<bool(uint32_t)>& keep = {});

}  // namespace platform
