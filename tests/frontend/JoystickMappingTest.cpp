/*
 * Checks the functions that turn drags and keys into stick axes, and the one that places the knob.
 * Axes are at most one unit long with up positive, while knob offsets stay in screen pixels with y
 * growing downwards. Broken numbers must give a centred stick.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "frontend/JoystickMapping.h"

using namespace frontend;

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(JoystickMapping, DragGivesAxesWithinTheUnitCircleAndBrokenInputCentres) {
    // The drag is divided by the radius and shortened to length 1 if longer: (300, -400) is 500
    // long, so it becomes (0.6, 0.8) with y flipped. Two drags of 3e38 have a length of about
    // 4.2e38, more than a float holds, yet must still give a clean diagonal.
    struct Case {
        const char* what;
        float dx, dy, radius;
        float h, v;
    } cases[] = {
        {"half right", 50, 0, 100, 0.5f, 0},
        {"screen y grows down, so dragging up is +vertical", 0, -100, 100, 0, 1},
        {"down-left at full reach", -60, 80, 100, -0.6f, -0.8f},
        {"beyond the radius keeps the direction", 300, -400, 100, 0.6f, 0.8f},
        {"huge drag", 1e30f, 0, 100, 1, 0},
        {"huge drag on both axes", -3e38f, -3e38f, 100, -0.70710678f, 0.70710678f},
        {"tiny radius", 1, 0, 1e-30f, 1, 0},
        {"no drag", 0, 0, 100, 0, 0},
        {"NaN drag", kNaN, 10, 100, 0, 0},
        {"infinite drag", kInf, 0, 100, 0, 0},
        {"zero radius", 10, 10, 0, 0, 0},
        {"negative radius", 10, 10, -5, 0, 0},
        {"NaN radius", 10, 10, kNaN, 0, 0},
        {"infinite radius", 10, 10, kInf, 0, 0},
    };
    for (const Case& c : cases) {
        const StickAxes axes = StickFromDrag(c.dx, c.dy, c.radius);
        EXPECT_NEAR(axes.horizontal, c.h, 1e-5f) << c.what;
        EXPECT_NEAR(axes.vertical, c.v, 1e-5f) << c.what;
        // The small slack allows for float rounding at full reach.
        EXPECT_LE(std::hypot(axes.horizontal, axes.vertical), 1.0f + 1e-6f) << c.what;
    }
}

TEST(JoystickMapping, KnobStaysOnTheBaseAndFollowsTheDragInside) {
    const platform::Vector2 inside = KnobOffset(30, -40, 100);
    EXPECT_FLOAT_EQ(inside.x, 30);
    EXPECT_FLOAT_EQ(inside.y, -40);
    // The drag is 500 long against a radius of 100, so it shrinks to a fifth and keeps its
    // direction; y isn't flipped as it is for the axes.
    const platform::Vector2 outside = KnobOffset(300, 400, 100);
    EXPECT_NEAR(outside.x, 60, 1e-4f);
    EXPECT_NEAR(outside.y, 80, 1e-4f);
    // One NaN coordinate centres the knob on both axes, even though the other is a usable 5.
    const platform::Vector2 broken = KnobOffset(kNaN, 5, 100);
    EXPECT_EQ(broken.x, 0);
    EXPECT_EQ(broken.y, 0);
}

TEST(JoystickMapping, KeysCancelAndDiagonalsAreFullLength) {
    // Opposite keys cancel on their own axis first, so left, right and up together give a
    // full-length up. Only then is a diagonal scaled by 1/√2.
    struct Case {
        bool left, right, up, down;
        float h, v;
    } cases[] = {
        {false, false, false, false, 0, 0},
        {true, false, false, false, -1, 0},
        {false, false, true, false, 0, 1},
        {true, true, false, false, 0, 0},
        {false, true, false, true, 0.70710678f, -0.70710678f},
        {true, true, true, false, 0, 1},
        {true, true, true, true, 0, 0},
    };
    for (const Case& c : cases) {
        const StickAxes axes = StickFromKeys(c.left, c.right, c.up, c.down);
        EXPECT_NEAR(axes.horizontal, c.h, 1e-6f) << c.left << c.right << c.up << c.down;
        EXPECT_NEAR(axes.vertical, c.v, 1e-6f) << c.left << c.right << c.up << c.down;
    }
}

}  // namespace
