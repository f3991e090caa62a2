/*
 * Tests the random generator in two ways: exact replay from a seed, and the range and spread of
 * each kind of draw. The replay tests compare whole sequences, so the order and number of calls
 * before a check matter. The spread tests count how many draws land in a region and compare that
 * share with the one geometry or arithmetic predicts. Their seeds are fixed, so the margins are
 * met or missed the same way on each run.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <set>

#include "platform/random/Random.h"

using namespace platform;

namespace {

// A share measured over this many draws has a standard error of at most 0.0035, so a margin of
// 0.02 is more than five of them.
constexpr int kDraws = 20000;
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

TEST(RandomTest, SameSeedGivesTheSameSequenceAndReseedingRestartsIt) {
    // Mixes the kinds of draw so that one consuming a different amount of state would shift those
    // after it. The braces matter: a braced list is evaluated left to right, whereas the order of
    // function arguments is not fixed.
    auto draw = [](Random& r) {
        const Vector3 s = r.OnUnitSphere();
        const Vector3 b = r.InsideUnitSphere();
        const Vector2 c = r.InsideUnitCircle();
        return std::array<double, 10>{double(r.Integer(-50, 50)),
                                      r.Real(-1, 1),
                                      r.Uniform01(),
                                      s.x,
                                      s.y,
                                      s.z,
                                      b.x,
                                      b.z,
                                      c.x,
                                      c.y};
    };
    Random a(99), b(99), other(100);
    std::array<double, 10> first{};
    bool differs = false;
    for (int i = 0; i < 500; ++i) {
        const auto fromA = draw(a);
        if (i == 0) first = fromA;
        EXPECT_EQ(fromA, draw(b)) << i;
        // Once a difference is found the short circuit stops drawing from the third generator,
        // which is harmless as it is used nowhere else.
        differs = differs || fromA != draw(other);
    }
    EXPECT_TRUE(differs);
    // By now 500 rounds have passed, so nothing left over from them may reach the first draw after
    // reseeding.
    a.Seed(99);
    EXPECT_EQ(draw(a), first);
}

// Replays and seeded layouts depend on these exact bits on every platform.
TEST(RandomTest, SequenceIsPinned) {
    Random r(2024);
    EXPECT_EQ(r.Next64(), 0x0e48715a13d7772eull);
    EXPECT_EQ(r.Next64(), 0xc837f3ee8a7a1065ull);
    EXPECT_EQ(r.Next64(), 0x1272314b15ee5001ull);
    const int32_t expected[] = {-68, 55, -51, -21, -49, 11, -90, 44, 87, 77};
    // These values follow the three raw draws above, so adding or removing a call before this loop
    // changes them.
    for (const int32_t e : expected)
        EXPECT_EQ(r.Integer(-100, 100), e);
    r.Seed(2024);
    const Vector3 v = r.OnUnitSphere();
    // Hexadecimal literals state the float's bits without decimal rounding; this one is about
    // 0.726.
    EXPECT_EQ(v.x, 0x1.73cb38p-1f);
    EXPECT_EQ(v.y, -0x1.5aa0d8p-1f);
    EXPECT_EQ(v.z, -0x1.eab176p-4f);
}

TEST(RandomTest, IntegerStaysInsideAndReachesBothEnds) {
    struct Case {
        int32_t a, b, lo, hi;
    };
    // Covers single values, reversed bounds, and ranges touching either limit of the type, where
    // stepping past an end would overflow.
    const Case cases[] = {
        {0, 0, 0, 0},
        {5, 5, 5, 5},
        {-3, 3, -3, 3},
        {-10, -7, -10, -7},
        {0, 1, 0, 1},
        {1, 6, 1, 6},
        {6, 1, 1, 6},
        {kMin, kMin + 2, kMin, kMin + 2},
        {kMax - 2, kMax, kMax - 2, kMax},
    };
    Random random(3);
    for (const Case& c : cases) {
        std::set<int32_t> seen;
        for (int i = 0; i < 2000; ++i) {
            const int32_t v = random.Integer(c.a, c.b);
            ASSERT_GE(v, c.lo) << c.a << ".." << c.b;
            ASSERT_LE(v, c.hi) << c.a << ".." << c.b;
            seen.insert(v);
        }
        // The widest row, -3 to 3, has 7 values, and 2000 even draws practically cannot miss one.
        // A smaller count means an end or an inner value is unreachable.
        EXPECT_EQ(seen.size(), static_cast<size_t>(int64_t{c.hi} - c.lo + 1)) << c.a << ".." << c.b;
    }
    bool negative = false, positive = false;
    for (int i = 0; i < 64; ++i) {
        // The full range holds 2^32 values, a count that wraps to 0 in 32 bits. Even draws would
        // all share a sign with a chance of about 2^-63.
        const int32_t v = random.Integer(kMin, kMax);
        negative = negative || v < 0;
        positive = positive || v > 0;
    }
    EXPECT_TRUE(negative && positive);
}

TEST(RandomTest, IntegerIsUnbiasedForSmallAndHugeRanges) {
    Random random(11);
    int counts[5] = {};
    for (int i = 0; i < kDraws; ++i)
        ++counts[random.Integer(10, 14) - 10];
    for (const int count : counts)
        EXPECT_NEAR(count, kDraws / 5, kDraws / 50);

    // A span of 3 * 2^30 shows both classic faults: 32 bits reduced modulo the span put half
    // the draws in the lowest third, and multiply-shift without its redraw gives every third
    // value two shares.
    const int32_t top = kMin + 3 * (int64_t{1} << 30) - 1;
    int lowThird = 0, everyThird = 0;
    for (int i = 0; i < kDraws; ++i) {
        const int64_t offset = int64_t{random.Integer(kMin, top)} - kMin;
        lowThird += offset < (1 << 30);
        everyThird += offset % 3 == 0;
    }
    // Either fault would show a share near 0.5 here instead of 0.333.
    EXPECT_NEAR(lowThird / double(kDraws), 1.0 / 3.0, 0.02);
    EXPECT_NEAR(everyThird / double(kDraws), 1.0 / 3.0, 0.02);
}

TEST(RandomTest, RealStaysInsideTheClosedRange) {
    struct Case {
        float a, b;
    };
    const float big = std::numeric_limits<float>::max();
    // The fifth range spans only about nine float steps, so rounding could push a result past an
    // end. In the last, b - a overflows to infinity if computed in float.
    const Case cases[] = {{0, 1}, {-5, 5}, {2, 2}, {10, -10}, {1e-3f, 1e-3f + 1e-9f}, {-big, big}};
    Random random(5);
    for (const Case& c : cases) {
        const float lo = std::fmin(c.a, c.b), hi = std::fmax(c.a, c.b);
        double sum = 0;
        for (int i = 0; i < 2000; ++i) {
            const float v = random.Real(c.a, c.b);
            ASSERT_GE(v, lo) << c.a << ' ' << c.b;
            ASSERT_LE(v, hi) << c.a << ' ' << c.b;
            sum += v;
        }
        // The margin is 5% of the width, so for the range 2 to 2 it is zero and the mean must be
        // exactly 2.
        EXPECT_NEAR(sum / 2000, 0.5 * lo + 0.5 * hi, 0.05 * (double(hi) - lo)) << c.a << ' ' << c.b;
    }
}

TEST(RandomTest, Uniform01IsHalfOpenAndEven) {
    Random random(8);
    int belowTenth = 0;
    double sum = 0;
    for (int i = 0; i < kDraws; ++i) {
        const double u = random.Uniform01();
        ASSERT_GE(u, 0.0);
        ASSERT_LT(u, 1.0);
        belowTenth += u < 0.1;
        sum += u;
    }
    EXPECT_NEAR(sum / kDraws, 0.5, 0.01);
    // A generator stuck around 0.5 would pass the check on the mean, but not this one.
    EXPECT_NEAR(belowTenth / double(kDraws), 0.1, 0.01);
}

TEST(RandomTest, OnUnitSphereIsUnitLengthAndEvenOverEveryAxis) {
    Random random(13);
    int capCount[3] = {};
    Vector3 sum;
    for (int i = 0; i < kDraws; ++i) {
        const Vector3 v = random.OnUnitSphere();
        ASSERT_NEAR(v.Length(), 1.0f, 1e-6f);
        sum += v;
        capCount[0] += v.x > 0.5f;
        capCount[1] += v.y > 0.5f;
        capCount[2] += v.z > 0.5f;
    }
    // Even points nearly cancel, leaving a mean about 0.007 long by chance. Crowding at two
    // opposite poles would cancel as well, which is why the caps are counted too.
    EXPECT_LT((sum / float(kDraws)).Length(), 0.03f);
    // Each coordinate of a uniform point on the sphere is uniform in [-1, 1].
    for (const int count : capCount)
        EXPECT_NEAR(count / double(kDraws), 0.25, 0.02);
}

TEST(RandomTest, InsideUnitSphereFlattenedGathersTowardsTheCentre) {
    Random random(17);
    int flatWithin = 0, within = 0;
    for (int i = 0; i < kDraws; ++i) {
        const Vector3 v = random.InsideUnitSphere();
        ASSERT_LE(v.SqrLength(), 1.0f);
        // Seen along y, a ball is thickest at its centre: the share within radius r is 1 - (1 - r
        // * r)^1.5, which is 0.5 at 0.6085. A flat, even disc would have only 0.37 there.
        flatWithin += v.x * v.x + v.z * v.z < 0.6085f * 0.6085f;
        within += v.SqrLength() < 0.25f;
    }
    EXPECT_NEAR(flatWithin / double(kDraws), 0.5, 0.02);
    EXPECT_NEAR(within / double(kDraws), 0.125, 0.02);  // volume share of the half-radius ball
}

TEST(RandomTest, InsideUnitCircleHasMeanRadiusTwoThirds) {
    Random random(19);
    double radiusSum = 0;
    int within = 0;
    for (int i = 0; i < kDraws; ++i) {
        const Vector2 v = random.InsideUnitCircle();
        ASSERT_LE(v.SqrLength(), 1.0f);
        radiusSum += v.Length();
        within += v.SqrLength() < 0.25f;
    }
    // Area grows with the square of the radius, so the mean distance is 2/3. Drawing the radius
    // itself evenly would give 0.5, and put half the points inside half the radius instead of a
    // quarter.
    EXPECT_NEAR(radiusSum / kDraws, 2.0 / 3.0, 0.01);
    EXPECT_NEAR(within / double(kDraws), 0.25, 0.02);
}

}  // namespace
