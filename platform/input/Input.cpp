/*
 * Stores two axis values and one button flag, cleaning axis input as it is written so that reads
 * return it unchanged. Names match exactly, and an unknown one changes nothing and reads as 0 or
 * false.
 */
#include "platform/input/Input.h"

#include <algorithm>
#include <cmath>

namespace platform {

float SanitizeAxis(float value) {
    // NaN needs its own test because std::clamp would return it unchanged.
    if (std::isnan(value)) return 0.0f;
    return std::clamp(value, -1.0f, 1.0f);
}

void Input::SetAxis(std::string_view name, float value) {
    if (name == kHorizontal)
        horizontal_ = SanitizeAxis(value);
    else if (name == kVertical)
        vertical_ = SanitizeAxis(value);
}

void Input::SetStick(float horizontal, float vertical) {
    // Keep the stick's direction: scale back onto the unit circle rather than clamping each axis.
    auto finite = [](float a) { return std::isnan(a) ? 0.0f : std::clamp(a, -1e6f, 1e6f); };
    float h = finite(horizontal);
    float v = finite(vertical);
    const float length = std::sqrt(h * h + v * v);
    // The earlier cap keeps the squares finite, so infinity ends at 1 rather than NaN; (3, 4) has
    // length 5 and becomes (0.6, 0.8).
    if (length > 1.0f) {
        h /= length;
        v /= length;
    }
    horizontal_ = h;
    vertical_ = v;
}

void Input::SetButton(std::string_view name, bool held) {
    if (name == kJump) jump_ = held;
}

float Input::GetAxis(std::string_view name) const {
    if (name == kHorizontal) return horizontal_;
    if (name == kVertical) return vertical_;
    return 0.0f;
}

bool Input::GetButton(std::string_view name) const {
    return name == kJump && jump_;
}

}  // namespace platform
