/*
 * Checks the vector, scalar and colour helpers against hand-worked values. Three of the tests loop
 * over a table of inputs and expected results and print the inputs on a failure. Vectors are
 * compared with the tolerant == that the first test pins down, colours with an exact one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/math/Color.h"
#include "platform/math/MathUtil.h"
#include "platform/math/Vector3.h"

using namespace platform;

namespace {

// The limit on the squared length of the difference lies near 1e-10: an offset of 9e-6 gives
// 0.81e-10 and is equal, 1.1e-5 gives 1.21e-10 and is not.
TEST(Vector3Test, EqualityUsesTheSquaredDifferenceThreshold) {
    struct Case {
        Vector3 offset;
        bool equal;
    };
    const Case cases[] = {
        {{1e-6f, 0, 0}, true},     {{0, 0, -1e-6f}, true},     {{9e-6f, 0, 0}, true},
        {{0, 1.1e-5f, 0}, false},  {{0, 1e-4f, 0}, false},     {{0, 0, -1e-4f}, false},
        {{6e-6f, 6e-6f, 0}, true}, {{8e-6f, 8e-6f, 0}, false},  // 0.72e-10 vs 1.28e-10
    };
    // Floats near 3 are about 2.4e-7 apart, so the offsets survive the addition with little
    // rounding.
    const Vector3 base{3, -2, 0.5f};
    for (const Case& c : cases) {
        const Vector3 other = base + c.offset;
        EXPECT_EQ(base == other, c.equal) << c.offset.x << ' ' << c.offset.y << ' ' << c.offset.z;
        EXPECT_EQ(base != other, !c.equal);
    }
}

TEST(Vector3Test, NormalizedKeepsZeroAndGivesUnitLengthOtherwise) {
    EXPECT_EQ(Vector3::Zero().Normalized().SqrLength(), 0.0f);
    // A length of 1e-20 counts as zero, yet 1e-6 below must still normalize, so the cut-off here
    // has to be finer than the one in ==.
    EXPECT_EQ((Vector3{1e-20f, 0, 0}).Normalized().SqrLength(), 0.0f);
    const Vector3 n = Vector3{3, 0, -4}.Normalized();
    EXPECT_FLOAT_EQ(n.x, 0.6f);
    EXPECT_FLOAT_EQ(n.z, -0.8f);
    EXPECT_FLOAT_EQ((Vector3{0, 1e-6f, 0}).Normalized().y, 1.0f);
}

// Every orientation helper is built on these three identities.
TEST(Vector3Test, CrossFollowsTheAxisCycle) {
    EXPECT_EQ(Cross(Vector3::Up(), Vector3::Forward()), Vector3::Right());
    EXPECT_EQ(Cross(Vector3::Forward(), Vector3::Right()), Vector3::Up());
    EXPECT_EQ(Cross(Vector3::Right(), Vector3::Up()), Vector3::Forward());
}

TEST(MathUtilTest, LerpClampsTAndEndsExactlyOnB) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float a, b, t, expected;
    };
    // With a = 1e8 and b = 1, a + (b - a) * t gives 0 at t = 1, because b - a rounds to -1e8 in
    // float; the result has to be b itself. A NaN t yields a.
    const Case cases[] = {
        {2, 6, 0.25f, 3}, {2, 6, -1, 2},   {2, 6, 2, 6},    {2, 6, nan, 2},
        {6, 2, 0.5f, 4},  {1e8f, 1, 1, 1}, {1e8f, 1, 7, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Lerp(c.a, c.b, c.t), c.expected) << c.a << ' ' << c.b << ' ' << c.t;

    const Vector3 a{1, 2, 3}, b{-3, 2, 7};
    EXPECT_EQ(Lerp(a, b, -0.5f), a);
    EXPECT_EQ(Lerp(a, b, 0.5f), (Vector3{-1, 2, 5}));
    EXPECT_EQ(Lerp(a, b, 1.5f), b);
    EXPECT_EQ(Lerp(Color::Black(), Color::White(), 3.0f), Color::White());
    EXPECT_EQ(Lerp(Color::Black(), Color::White(), -3.0f), Color::Black());
}

TEST(MathUtilTest, RoundToIntTiesToEvenAndSaturates) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    struct Case {
        float value;
        int32_t expected;
    };
    // 2147483520 is the largest float below 2^31. From 2^31 up the value does not fit int32_t, and
    // a plain cast would be undefined.
    const Case cases[] = {
        {4.5f, 4},
        {5.5f, 6},
        {-2.5f, -2},
        {-3.5f, -4},
        {0.5f, 0},
        {-0.5f, 0},
        {1.5f, 2},
        {0.49999997f, 0},  // the largest float below 0.5: floor(x + 0.5) gets this wrong
        {2.4999998f, 2},
        {2.5000002f, 3},
        {-7.6f, -8},
        {8388609.0f, 8388609},  // odd integers above 2^23 stay put
        {2147483520.0f, 2147483520},
        {-2147483648.0f, kMin},
        {2147483648.0f, kMax},
        {3e9f, kMax},
        {-3e9f, kMin},
        {std::numeric_limits<float>::infinity(), kMax},
        {-std::numeric_limits<float>::infinity(), kMin},
        {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RoundToInt(c.value), c.expected) << c.value;
}

TEST(ColorTest, ByteAndHexHelpersMatchAndCompareExactly) {
    EXPECT_EQ(Color::FromHex(0xFF8000), (Color{1, 128 / 255.0f, 0, 1}));
    EXPECT_EQ(Color::FromHex(0x336699), Color::FromRgba8(0x33, 0x66, 0x99));
    // The top byte 0xAB is ignored; alpha comes from the second argument.
    EXPECT_EQ(Color::FromHex(0xAB336699, 0.5f), Color::FromRgba8(0x33, 0x66, 0x99).WithAlpha(0.5f));
    EXPECT_EQ(Color::FromRgba8(0, 255, 51, 102), (Color{0, 1, 0.2f, 0.4f}));
    Color nudged = Color::FromHex(0x336699);
    // One representable step is enough to make colours differ, unlike vectors.
    nudged.g = std::nextafter(nudged.g, 1.0f);
    EXPECT_NE(nudged, Color::FromHex(0x336699));
}

}  // namespace
