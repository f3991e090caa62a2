/*
 * Turns pointer drags and held keys into stick axes and a knob position. Both drag functions start
 * from the same clamped fraction, so the knob on screen and the axes agree except for the sign of
 * y.
 */
#include "frontend/JoystickMapping.h"

#include <cmath>
#include <numbers>

namespace frontend {
namespace {

// The drag as a fraction of the radius, in double so that huge pixel values cannot overflow.
bool Fraction(float dx, float dy, float radiusPixels, double& fx, double& fy) {
    if (!std::isfinite(dx) || !std::isfinite(dy) || !std::isfinite(radiusPixels) ||
        !(radiusPixels > 0))
        return false;
    fx = double(dx) / radiusPixels;
    fy = double(dy) / radiusPixels;
    const double length = std::hypot(fx, fy);
    // A drag of (30, 40) with radius 25 gives (1.2, 1.6), length 2, and becomes (0.6, 0.8).
    if (length > 1.0) {
        fx /= length;
        fy /= length;
    }
    return true;
}

}  // namespace

StickAxes StickFromDrag(float dx, float dy, float radiusPixels) {
    double fx = 0, fy = 0;
    if (!Fraction(dx, dy, radiusPixels, fx, fy)) return {};
    // Window y grows downwards and the axis upwards, hence the minus.
    return {float(fx), float(-fy)};
}

platform::Vector2 KnobOffset(float dx, float dy, float radiusPixels) {
    double fx = 0, fy = 0;
    if (!Fraction(dx, dy, radiusPixels, fx, fy)) return {};
    return {float(fx * radiusPixels), float(fy * radiusPixels)};
}

StickAxes StickFromKeys(bool left, bool right, bool up, bool down) {
    const float h = float(right) - float(left);
    const float v = float(up) - float(down);
    // Right and up together give about (0.707, 0.707).
    constexpr float kDiagonal = 1.0f / std::numbers::sqrt2_v<float>;
    if (h != 0 && v != 0) return {h * kDiagonal, v * kDiagonal};
    return {h, v};
}

}  // namespace frontend
