#include <gtest/gtest.h>

#include <cmath>

#include "frontend/core/GeometryClip.h"

using frontend::ClipTriangles;
using frontend::ColorVertex;
using platform::Color;

namespace {

float Area(const std::vector<ColorVertex>& t) {
    float sum = 0;
    for (size_t i = 0; i + 2 < t.size(); i += 3)
        sum += std::fabs((t[i + 1].x - t[i].x) * (t[i + 2].y - t[i].y) -
                         (t[i + 2].x - t[i].x) * (t[i + 1].y - t[i].y)) /
               2;
    return sum;
}

TEST(GeometryClipTest, KeepsWhatIsInsideAndDropsWhatIsOutside) {
    const frontend::ScreenRect rect{0, 0, 100, 100};
    const std::vector<ColorVertex> inside = {{10, 10, {}}, {50, 10, {}}, {10, 50, {}}};
    const auto kept = ClipTriangles(inside, rect);
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_EQ(kept[1].x, 50);
    EXPECT_TRUE(ClipTriangles({{200, 0, {}}, {300, 0, {}}, {200, 90, {}}}, rect).empty());
    EXPECT_TRUE(ClipTriangles({{-50, -50, {}}, {-10, -50, {}}, {-50, 150, {}}}, rect).empty());
}

TEST(GeometryClipTest, AHugeTriangleIsCutToTheWindowWithItsColoursInterpolated) {
    // Black at the left, white at the right, far beyond a 100 x 100 window on all sides.
    const Color black{0, 0, 0, 1}, white{1, 1, 1, 1};
    const std::vector<ColorVertex> huge = {
        {-1000, -1000, black}, {1000, -1000, white}, {-1000, 3000, black}};
    const auto clipped = ClipTriangles(huge, {0, 0, 100, 100});
    EXPECT_NEAR(Area(clipped), 100 * 100, 1e-2f);
    for (const ColorVertex& v : clipped) {
        EXPECT_GE(v.x, -1e-3f);
        EXPECT_LE(v.x, 100 + 1e-3f);
        EXPECT_GE(v.y, -1e-3f);
        EXPECT_LE(v.y, 100 + 1e-3f);
        // The colour only depends on x in this triangle: 0 at x -1000, 1 at x 1000.
        EXPECT_NEAR(v.color.r, (v.x + 1000) / 2000, 1e-4f) << v.x << "," << v.y;
    }
}

}  // namespace

namespace {

TEST(GeometryClipTest, RowSpansTraceTurnedEllipses) {
    float x0 = 0, x1 = 0;
    // A circle of radius 5 around (10, 20).
    ASSERT_TRUE(frontend::EllipseRowSpan({10, 20}, 5, 5, 37, 20, x0, x1));
    EXPECT_NEAR(x0, 5, 1e-4f);
    EXPECT_NEAR(x1, 15, 1e-4f);
    ASSERT_TRUE(frontend::EllipseRowSpan({10, 20}, 5, 5, 0, 23, x0, x1));
    EXPECT_NEAR(x1 - x0, 8, 1e-4f);
    EXPECT_FALSE(frontend::EllipseRowSpan({10, 20}, 5, 5, 0, 25.5f, x0, x1));
    // 8 wide and 2 long, turned a quarter clockwise: its width now runs up and down.
    ASSERT_TRUE(frontend::EllipseRowSpan({0, 0}, 4, 1, 90, 0, x0, x1));
    EXPECT_NEAR(x0, -1, 1e-4f);
    EXPECT_NEAR(x1, 1, 1e-4f);
    EXPECT_TRUE(frontend::EllipseRowSpan({0, 0}, 4, 1, 90, 3.9f, x0, x1));
    EXPECT_FALSE(frontend::EllipseRowSpan({0, 0}, 4, 1, 0, 3.9f, x0, x1));
    EXPECT_FALSE(frontend::EllipseRowSpan({0, 0}, 0, 1, 0, 0, x0, x1));
}

}  // namespace
