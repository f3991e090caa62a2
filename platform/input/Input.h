#pragma once

#include <string>
#include <string_view>

namespace platform {

/// The player's controls as the game reads them: the joystick's axes "Horizontal" and
/// "Vertical", each in -1..1 (right and up positive), and the button "Jump" (sprint).
/// Whatever drives the game (the window, a script, a test) sets them; every value is made
/// safe here, so the game never sees NaN, infinities or anything outside -1..1.
class Input {
  public:
    static constexpr std::string_view kHorizontal = "Horizontal";
    static constexpr std::string_view kVertical = "Vertical";
    static constexpr std::string_view kJump = "Jump";

    /// Unknown names are ignored; NaN reads as 0 and other values are clamped to -1..1.
    void SetAxis(std::string_view name, float value);
    /// Sets both axes; a stick pushed beyond the unit circle is pulled back onto it.
    void SetStick(float horizontal, float vertical);
    void SetButton(std::string_view name, bool held);

    /// 0 for an unknown axis.
    float GetAxis(std::string_view name) const;
    bool GetButton(std::string_view name) const;

    static bool IsAxis(std::string_view name) { return name == kHorizontal || name == kVertical; }
    static bool IsButton(std::string_view name) { return name == kJump; }

  private:
    float horizontal_ = 0;
    float vertical_ = 0;
    bool jump_ = false;
};

/// Clamps to -1..1 and turns NaN into 0.
float SanitizeAxis(float value);

}  // namespace platform
