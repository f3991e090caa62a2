/*
 * Holds the quaternion maths to geometric facts: how axis-angle turns act on vectors, what frame
 * LookRotation builds, how Lerp and Slerp travel between orientations, and what heading Yaw reads
 * back. The frame checks sit in one helper, which the table, near-backward, random and
 * near-parallel tests feed with directions and up vectors. +Z is forward, +Y up and +X right
 * throughout, and angles are in radians. Random inputs come from fixed seeds, so a failure repeats
 * on the next run.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/math/MathUtil.h"
#include "platform/math/Quaternion.h"
#include "platform/random/Random.h"

using namespace platform;

namespace {

// Slack for dot products and lengths near 1, roughly 170 times the float epsilon.
constexpr float kTolerance = 2e-5f;

// A quaternion and its negation describe the same rotation. The interpolation tests use this to
// hand over an unchanged target from the opposite side of the four-dimensional sphere.
Quaternion Negated(const Quaternion& q) {
    return {-q.x, -q.y, -q.z, -q.w};
}

// The LookRotation contract: a proper rotation whose forward is the direction and whose up
// is the part of `up` perpendicular to it (when that part exists).
void ExpectLooksAlong(const Vector3& direction, const Vector3& up) {
    SCOPED_TRACE(testing::Message()
                 << "direction " << direction.x << ' ' << direction.y << ' ' << direction.z
                 << ", up " << up.x << ' ' << up.y << ' ' << up.z);
    const Quaternion q = Quaternion::LookRotation(direction, up);
    const Vector3 f = direction.Normalized();
    EXPECT_NEAR(Dot(q, q), 1.0f, kTolerance);
    EXPECT_EQ(q.Forward(), f);
    EXPECT_NEAR(Dot(q.Up(), f), 0.0f, kTolerance);
    EXPECT_NEAR(q.Up().Length(), 1.0f, kTolerance);
    // A mirrored frame would pass the length and right-angle checks above. With up +Y and forward
    // +Z the cross product gives +X, so the order of its operands fixes the handedness.
    EXPECT_EQ(q.Right(), Cross(q.Up(), q.Forward())) << "reflection instead of a rotation";
    // Taking away the share of up that lies along f leaves the perpendicular part. For direction
    // (1, 1, 0) and up +Y that is (-0.5, 0.5, 0), or about (-0.707, 0.707, 0) at unit length.
    const Vector3 wanted = (up - Dot(up, f) * f).Normalized();
    // Within about 2.6 degrees of parallel, or with a zero up, the wanted axis is not dependable,
    // so only the checks above apply.
    if (wanted.Length() > 0.5f && std::fabs(Dot(up.Normalized(), f)) < 0.999f) {
        EXPECT_NEAR(Dot(q.Up(), wanted), 1.0f, 1e-4f);
    }
}

TEST(QuaternionTest, PositiveAnglesTurnEachAxisTowardsTheNext) {
    struct Case {
        Vector3 axis, from, to;
    };
    // The last row is a quarter turn about -Y, the reverse of the first row's, so it carries +X
    // back to +Z.
    const Case cases[] = {
        {Vector3::Up(), Vector3::Forward(), Vector3::Right()},
        {Vector3::Right(), Vector3::Up(), Vector3::Forward()},
        {Vector3::Forward(), Vector3::Right(), Vector3::Up()},
        {Vector3{0, -3, 0}, Vector3::Right(), Vector3::Forward()},  // axis length ignored
    };
    for (const Case& c : cases)
        EXPECT_EQ(Quaternion::AngleAxis(kHalfPi, c.axis) * c.from, c.to);
    // A zero axis names no direction to turn about, so the angle of 1 must have no effect.
    EXPECT_EQ(Quaternion::AngleAxis(1.0f, Vector3::Zero()) * Vector3::Right(), Vector3::Right());
}

TEST(QuaternionTest, ProductAppliesTheRightFactorFirstAndInverseUndoes) {
    const Quaternion yaw = Quaternion::AngleAxis(kHalfPi, Vector3::Up());
    const Quaternion pitch = Quaternion::AngleAxis(kHalfPi, Vector3::Right());
    const Vector3 v{0.3f, -1.2f, 2.0f};
    // Pitch takes v to (0.3, -2, -1.2), then yaw takes that to (-1.2, -2, -0.3). The other order
    // ends at (2, 0.3, -1.2), so this v does tell the two products apart.
    EXPECT_EQ((yaw * pitch) * v, yaw * (pitch * v));
    EXPECT_NE((pitch * yaw) * v, yaw * (pitch * v));
    EXPECT_EQ((yaw * pitch).Inverse() * ((yaw * pitch) * v), v);
}

TEST(QuaternionTest, LookRotationPointsForwardAlongTableOfDirections) {
    const Vector3 up = Vector3::Up();
    // Beside plain headings, the rows cover directions of other than unit length, near and exact
    // verticals, an up opposite to the direction, and a zero up.
    const struct {
        Vector3 direction, up;
    } cases[] = {
        {{1, 0, 0}, up},         {{-1, 0, 0}, up},        {{0, 0, 1}, up},
        {{0, 0, -1}, up},        {{1, 1, 0}, up},         {{0.3f, -0.8f, 0.5f}, up},
        {{-2, 0.1f, -7}, up},    {{1e-4f, -1, 0}, up},    {{0, 0.999f, 0.01f}, up},
        {{0, -1, 0}, up},        {{0, 5, 0}, up},         {{0, 0, 1}, {1, 0, 0}},
        {{1, 2, 3}, {0, 0, -4}}, {{0, 0, 5}, {0, 0, -2}}, {{3, 0, 0}, {0, 0, 0}},
    };
    for (const auto& c : cases)
        ExpectLooksAlong(c.direction, c.up);
}

TEST(QuaternionTest, LookRotationKeepsPrecisionForHeadingsNextToStraightBack) {
    // A snake turning through -Z: the half-angle of a heading a hair away from it must not
    // come from 1 + z, which cancels there.
    for (const double off : {1e-2, 1e-3, 3e-4, 1e-5, 0.0}) {
        for (const double sign : {-1.0, 1.0}) {
            // The angle stays in double until after the sine and cosine. At an offset of 1e-5, z
            // rounds to exactly -1 as a float while x still holds about 1e-5, so x alone carries
            // the deviation.
            const double a = 3.14159265358979323846 + sign * off;
            ExpectLooksAlong({float(std::sin(a)), 0, float(std::cos(a))}, Vector3::Up());
        }
    }
}

TEST(QuaternionTest, LookRotationPointsForwardAlongRandomDirections) {
    Random random(7);
    for (int i = 0; i < 2000; ++i) {
        const Vector3 d = random.OnUnitSphere() * random.Real(0.01f, 100.0f);
        ExpectLooksAlong(d, Vector3::Up());
        const Quaternion q = Quaternion::LookRotation(d);
        // The call without an up must behave as if given +Y. The up axis then has height sqrt(1 -
        // y * y) for a unit direction of height y: 0.6 gives 0.8.
        EXPECT_NEAR(q.Up().y, std::sqrt(1.0f - d.Normalized().y * d.Normalized().y), 1e-4f);
    }
}

// Near the degenerate case the perpendicular part of up is tiny and mostly rounding error,
// which must not leak into the forward axis.
TEST(QuaternionTest, LookRotationStaysExactWhenUpIsNearlyParallel) {
    Random random(21);
    for (int i = 0; i < 2000; ++i) {
        const Vector3 up = random.OnUnitSphere() * random.Real(0.5f, 3.0f);
        // Drawing the exponent rather than the gap spreads the cases evenly over the magnitudes
        // from about 3e-7 to 1e-3.
        const float gap = std::pow(10.0f, random.Real(-6.5f, -3.0f));
        // The direction strays from up by about a thousandth of a radian at most, so the helper
        // skips its comparison with the wanted up and tests the frame itself.
        ExpectLooksAlong(up.Normalized() + gap * random.OnUnitSphere(), up);
    }
}

TEST(QuaternionTest, HorizontalDirectionsArePureTurnsAboutUp) {
    for (const float heading : {0.0f, 0.4f, kHalfPi, 2.5f, kPi, -0.1f, -kHalfPi, -3.0f}) {
        // Sine goes to x and cosine to z, so heading 0 looks along +Z and a positive heading turns
        // towards +X, matching AngleAxis about up.
        const Vector3 d{std::sin(heading), 0, std::cos(heading)};
        const Quaternion q = Quaternion::LookRotation(d * 4.0f);
        // With x and z at zero the rotation axis can only be vertical: no pitch or roll has crept
        // in.
        EXPECT_NEAR(q.x, 0.0f, 1e-6f) << heading;
        EXPECT_NEAR(q.z, 0.0f, 1e-6f) << heading;
        EXPECT_TRUE(ApproximatelyEqual(q, Quaternion::AngleAxis(heading, Vector3::Up())))
            << heading;
        EXPECT_EQ(q.Up(), Vector3::Up()) << heading;
    }
    EXPECT_EQ(Quaternion::LookRotation({1, 0, 0}) * Vector3::Forward(), Vector3::Right());
}

TEST(QuaternionTest, LookRotationDegenerateInputsStayProperAndStable) {
    EXPECT_TRUE(
        ApproximatelyEqual(Quaternion::LookRotation(Vector3::Zero()), Quaternion::Identity()));
    EXPECT_TRUE(
        ApproximatelyEqual(Quaternion::LookRotation(Vector3::Forward()), Quaternion::Identity()));
    // Straight down is Identity pitched about +X, and the length of the input does not matter.
    const Quaternion down = Quaternion::LookRotation({0, -1, 0});
    EXPECT_TRUE(ApproximatelyEqual(down, Quaternion::AngleAxis(kHalfPi, Vector3::Right())));
    EXPECT_TRUE(ApproximatelyEqual(down, Quaternion::LookRotation({0, -250, 0})));
    EXPECT_EQ(down.Up(), Vector3::Forward());
    // Looking straight up is the opposite pitch, which tips the up axis backwards instead of
    // forwards.
    EXPECT_EQ(Quaternion::LookRotation({0, 1, 0}).Up(), -Vector3::Forward());
}

TEST(QuaternionTest, LerpAndSlerpTakeTheShorterWay) {
    const Quaternion a = Quaternion::AngleAxis(0.2f, Vector3{1, 1, 0});
    // The ends lie 2 radians apart, so the other way round would be about 4.28.
    const Quaternion b = a * Quaternion::AngleAxis(2.0f, Vector3::Up());
    for (const float t : {0.25f, 0.5f, 0.8f}) {
        EXPECT_TRUE(ApproximatelyEqual(Lerp(a, b, t), Lerp(a, Negated(b), t))) << t;
        EXPECT_TRUE(ApproximatelyEqual(Slerp(a, b, t), Slerp(a, Negated(b), t))) << t;
    }
    // Half of the short way is 1 radian; half of the long way would be about 2.14. By symmetry a
    // normalized Lerp meets Slerp at the midpoint, so both share this figure.
    EXPECT_NEAR(Angle(a, Lerp(a, Negated(b), 0.5f)), 1.0f, 1e-4f);
    EXPECT_NEAR(Angle(a, Slerp(a, Negated(b), 0.5f)), 1.0f, 1e-4f);
}

TEST(QuaternionTest, InterpolationClampsT) {
    const Quaternion a = Quaternion::AngleAxis(0.7f, Vector3{0, 1, 2});
    const Quaternion b = Quaternion::AngleAxis(-1.9f, Vector3{3, 1, 0});
    // The ends are at least 1.9 - 0.7 = 1.2 radians apart, so an unclamped Slerp at 1.01 would
    // overshoot by 0.012 or more, far beyond the tolerance.
    for (const float t : {-5.0f, -0.01f, 1.01f, 40.0f}) {
        const Quaternion end = t < 0 ? a : b;
        EXPECT_TRUE(ApproximatelyEqual(Lerp(a, b, t), end, 1e-5f)) << t;
        EXPECT_TRUE(ApproximatelyEqual(Slerp(a, b, t), end, 1e-5f)) << t;
    }
}

TEST(QuaternionTest, SlerpMovesAtConstantAngularSpeed) {
    const Quaternion a = Quaternion::AngleAxis(0.3f, Vector3{1, 2, 3});
    const Quaternion b = Quaternion::AngleAxis(2.5f, Vector3{-1, 0.5f, 0.2f});
    const float total = Angle(a, b);
    // On a short arc a normalized Lerp would pass as constant speed too, so the test insists on a
    // wide one.
    ASSERT_GT(total, 1.0f);
    for (const float t : {0.1f, 0.25f, 0.5f, 0.75f, 0.9f}) {
        const Quaternion q = Slerp(a, b, t);
        EXPECT_NEAR(Angle(a, q), t * total, 1e-4f) << t;
        EXPECT_NEAR(Angle(q, b), (1 - t) * total, 1e-4f) << t;  // on the arc, not beside it
    }
}

TEST(QuaternionTest, SlerpOfNearlyEqualOrientationsStaysFinite) {
    const Quaternion a = Quaternion::AngleAxis(1.1f, Vector3{0, 1, 1});
    // Slerp's usual weights divide by the sine of the angle between the ends, which is zero for
    // equal inputs and would turn 0 / 0 into NaN.
    for (const float gap : {0.0f, 1e-7f, 1e-4f, 0.03f}) {
        const Quaternion b = a * Quaternion::AngleAxis(gap, Vector3::Right());
        const Quaternion q = Slerp(a, b, 0.5f);
        ASSERT_TRUE(std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) &&
                    std::isfinite(q.w))
            << gap;
        EXPECT_NEAR(Dot(q, q), 1.0f, 1e-5f) << gap;
        EXPECT_NEAR(Angle(a, q), 0.5f * gap, 1e-3f) << gap;
    }
}

TEST(QuaternionTest, YawIsTheHeadingAboutUpEvenWhenLookingStraightDown) {
    const Quaternion pitchDown = Quaternion::AngleAxis(kHalfPi, Vector3::Right());
    struct Case {
        Quaternion q;
        float yaw;
    };
    // The yaw factor stands on the left, so it acts after the pitch and the heading survives it.
    // Straight down or up, forward has no horizontal part. The up axis then points along the
    // heading when looking down and against it when looking up, so the last two rows need opposite
    // signs.
    const Case cases[] = {
        {Quaternion::Identity(), 0},
        {Quaternion::AngleAxis(kHalfPi, Vector3::Up()), kHalfPi},
        {Quaternion::AngleAxis(-2.0f, Vector3::Up()), -2.0f},
        {Quaternion::AngleAxis(0.7f, Vector3::Up()) * Quaternion::AngleAxis(0.4f, Vector3::Right()),
         0.7f},
        {Quaternion::LookRotation({0, -1, 0}), 0},
        {Quaternion::AngleAxis(1.0f, Vector3::Up()) * pitchDown, 1.0f},
        {Quaternion::AngleAxis(1.0f, Vector3::Up()) * pitchDown.Inverse(), 1.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Yaw(c.q), c.yaw, 1e-4f) << c.yaw;
}

}  // namespace
