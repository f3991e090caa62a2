#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/core/DrawList.h"
#include "frontend/core/JoystickMapping.h"

namespace frontend {

/// A pointer: the mouse, or one finger of a touch screen (its id from the window system).
using PointerId = int64_t;
inline constexpr PointerId kMousePointer = -1;

enum class ControlLook { Normal, Hovered, Pressed };

/// Turns pointer presses, drags and releases into what the UI controls do, for any number of
/// pointers at once: one pointer owns the joystick while another holds the sprint button or
/// taps a button. Hit tests run against the list drawn last, which is what the player saw.
/// Holds references, never pointers, to the scene's controls, so it survives their
/// destruction; a control that stops being live lets its pointer go.
class PointerRouter {
  public:
    void Down(PointerId id, float x, float y, const DrawList& list);
    void Move(PointerId id, float x, float y, const DrawList& list);
    /// A Button is pressed (Button::Press) when the pointer that went down on it comes up
    /// over it again.
    void Up(PointerId id, float x, float y, const DrawList& list);
    /// Lets every pointer go without pressing anything (the window lost focus).
    void Cancel();
    /// Drops the pointers whose control is no longer live; call once per frame.
    void Refresh();

    bool StickHeld() const { return StickPointer() != nullptr; }
    /// The axes of the held stick; zero when nobody holds it.
    StickAxes Stick() const;
    /// Where the held stick's base sits and its knob, in pixels.
    platform::Vector2 StickBase() const;
    platform::Vector2 StickKnob() const;
    /// The held stick's control; null when nobody holds it.
    platform::InstanceId StickControl() const;

    /// True while some pointer holds a HoldButton for this input button.
    bool Holding(std::string_view button) const;
    /// Every input button some pointer holds, each once.
    std::vector<std::string> HeldButtons() const;
    ControlLook LookOf(platform::InstanceId control) const;
    /// The input buttons the keyboard holds now (Space for sprint), so their on-screen hold
    /// controls look pressed as under a finger.
    void SetKeyHeld(std::vector<std::string> buttons) { keyHeld_ = std::move(buttons); }
    bool KeyHolding(std::string_view button) const {
        return std::find(keyHeld_.begin(), keyHeld_.end(), button) != keyHeld_.end();
    }

    platform::InputField* FocusedField() const { return focused_.Get(); }
    void Unfocus() { focused_.Reset(); }

  private:
    struct Pointer {
        PointerId id = 0;
        TargetKind kind = TargetKind::Blocker;
        platform::Ref<platform::Component> control;
        std::string holdButton;
        float baseX = 0, baseY = 0;  // where it went down, pixels
        float x = 0, y = 0;          // where it is now
        float stickRadius = 0;
        bool over = true;  // still over the control it pressed
    };

    Pointer* Find(PointerId id);
    const Pointer* StickPointer() const;
    static bool Same(const HitTarget* target, const Pointer& p);

    std::vector<Pointer> pointers_;
    platform::InstanceId hovered_;
    platform::Ref<platform::InputField> focused_;
    std::vector<std::string> keyHeld_;
};

}  // namespace frontend
