/*
 * Checks the arithmetic between layout units, world units and window pixels. FitCanvas,
 * ExpandCanvas and KeepInView produce a CanvasFit, which ToScreen uses to place reference
 * rectangles. MakeWorldView produces the view that maps world positions to pixels and culls them,
 * and StickHome places an idle stick. Both reference and world coordinates grow upwards while
 * pixels grow downwards, so the vertical flips are checked with worked positions. Unusable sizes
 * must give a scale of 0 or an invalid view.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "frontend/core/Layout.h"

using namespace frontend;

namespace {

TEST(CanvasFitTest, LetterboxesTheReferenceAreaCentredInTheWindow) {
    // For a 960 x 1080 window the width ratio is 0.5 and the height ratio 1. Fitting the whole
    // area takes the smaller, so 540 pixels are used and (1080 - 540) / 2 = 270 stay free above.
    // Match 0 takes the width ratio and match 1 the height ratio, where left becomes (960 - 1920)
    // / 2 = -480: the sides are cut off.
    struct Case {
        const char* what;
        float w, h, refW, refH, match;
        float scale, left, top;
    } cases[] = {
        {"same size", 1920, 1080, 1920, 1080, kFitWhole, 1, 0, 0},
        {"half size", 960, 540, 1920, 1080, kFitWhole, 0.5f, 0, 0},
        {"narrow window: bars above and below", 960, 1080, 1920, 1080, kFitWhole, 0.5f, 0, 270},
        {"wide window: bars left and right", 1920, 540, 1920, 1080, kFitWhole, 0.5f, 480, 0},
        {"phone on a portrait reference", 400, 800, 1080, 1920, kFitWhole, 400.0f / 1080, 0,
         (800 - 1920 * 400.0f / 1080) / 2},
        {"match width", 960, 1080, 1920, 1080, 0, 0.5f, 0, 270},
        {"match height", 960, 1080, 1920, 1080, 1, 1, -480, 0},
        {"half-way blend is the geometric mean", 960, 1080, 1920, 1080, 0.5f, std::sqrt(0.5f),
         (960 - 1920 * std::sqrt(0.5f)) / 2, (1080 - 1080 * std::sqrt(0.5f)) / 2},
    };
    for (const Case& c : cases) {
        const CanvasFit fit = FitCanvas(c.w, c.h, c.refW, c.refH, c.match);
        EXPECT_NEAR(fit.scale, c.scale, 1e-5f) << c.what;
        EXPECT_NEAR(fit.left, c.left, 1e-3f) << c.what;
        EXPECT_NEAR(fit.top, c.top, 1e-3f) << c.what;
    }
}

TEST(CanvasFitTest, ExpandLaysOutTheWholeWindowAtTheBlendedScale) {
    // A landscape reference on a portrait phone: halfway between the two ratios.
    const CanvasFit phone = ExpandCanvas(400, 800, 1920, 1080, 0.5f);
    // The ratios are about 0.208 and 0.741, and their geometric mean is about 0.393. The root is
    // then about 1018 x 2036 units: it takes the window's shape instead of leaving bars, which is
    // why left and top are 0.
    const float scale = std::sqrt((400.0f / 1920) * (800.0f / 1080));
    EXPECT_NEAR(phone.scale, scale, 1e-6f);
    EXPECT_EQ(phone.left, 0);
    EXPECT_EQ(phone.top, 0);
    EXPECT_NEAR(phone.rootWidth, 400 / scale, 1e-2f);
    EXPECT_NEAR(phone.rootHeight, 800 / scale, 1e-2f);
    // At the reference's own shape it is the plain scaled reference.
    const CanvasFit desktop = ExpandCanvas(1280, 720, 1920, 1080, 0.5f);
    // Both ratios are 2/3 here, so the blend has no influence.
    EXPECT_NEAR(desktop.scale, 1280.0f / 1920, 1e-6f);
    EXPECT_NEAR(desktop.rootWidth, 1920, 1e-2f);
    EXPECT_NEAR(desktop.rootHeight, 1080, 1e-2f);
    EXPECT_EQ(ExpandCanvas(0, 800, 1920, 1080, 0.5f).scale, 0);
}

TEST(CanvasFitTest, KeepInViewDrawsSmallerOnlyWhereTheAreaWouldNotFit) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The scale is √(0.375 × 1.481), about 0.745, which makes the root about 966 x 2147 units.
    // That is why 900 x 2000 fits already while a width of 1660 or a height of 4000 forces a
    // smaller scale.
    const CanvasFit phone = ExpandCanvas(720, 1600, 1920, 1080, 0.5f);  // about 966 units across
    struct Case {
        const char* what;
        float keepWidth, keepHeight;
        float scale;
    } cases[] = {
        {"nothing asked", 0, 0, phone.scale},
        {"fits already", 900, 2000, phone.scale},
        {"too wide: the width decides", 1660, 0, 720.0f / 1660},
        {"too tall: the height decides", 0, 4000, 1600.0f / 4000},
        {"both: the tighter one", 1660, 4000, 1600.0f / 4000},
        {"broken sizes ask for nothing", nan, -5, phone.scale},
    };
    // Each case starts from the same phone fit. With both sizes asked for, the width would allow
    // 0.434 and the height 0.4, and the smaller wins so that neither is cut.
    for (const Case& c : cases) {
        const CanvasFit kept = KeepInView(phone, c.keepWidth, c.keepHeight);
        EXPECT_NEAR(kept.scale, c.scale, 1e-6f) << c.what;
        // Still the whole window, in reference units at the new scale.
        EXPECT_EQ(kept.width, 720) << c.what;
        EXPECT_EQ(kept.height, 1600) << c.what;
        EXPECT_NEAR(kept.rootWidth, 720 / c.scale, 1e-2f) << c.what;
        EXPECT_NEAR(kept.rootHeight, 1600 / c.scale, 1e-2f) << c.what;
    }
    // A fit that is already empty stays empty; asking for a width must not give it a scale.
    EXPECT_EQ(KeepInView(ExpandCanvas(0, 800, 1920, 1080, 0.5f), 1660, 0).scale, 0);
}

TEST(CanvasFitTest, SizesThatAreNotPositiveAndFiniteFitNothing) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Each row spoils one of the four sizes with zero, a negative, NaN or infinity; one bad value
    // is enough to give scale 0.
    const float sizes[][4] = {{0, 600, 800, 600},
                              {800, 600, 0, 600},
                              {800, 600, -1, 600},
                              {800, 600, 800, nan},
                              {inf, 600, 800, 600}};
    for (const auto& s : sizes)
        EXPECT_EQ(FitCanvas(s[0], s[1], s[2], s[3]).scale, 0);
}

TEST(CanvasFitTest, ReferenceRectanglesCountUpFromTheBottomAndPixelsDownFromTheTop) {
    // A 100 x 100 reference area at scale 2, its top 10 pixels below the window's top.
    const CanvasFit fit{2, 30, 10, 200, 200};
    // The bottom-left row has its upper edge at 10 of 100 units, so 90 units lie above it: 10 + 90
    // × 2 = 190 pixels down.
    struct Case {
        platform::Rect reference;
        ScreenRect screen;
    } cases[] = {
        {{0, 0, 100, 100}, {30, 10, 200, 200}},  // the whole area
        {{0, 0, 20, 10}, {30, 190, 40, 20}},     // bottom-left corner
        {{80, 90, 20, 10}, {190, 10, 40, 20}},   // top-right corner
    };
    for (const Case& c : cases) {
        const ScreenRect r = ToScreen(fit, c.reference);
        EXPECT_FLOAT_EQ(r.x, c.screen.x);
        EXPECT_FLOAT_EQ(r.y, c.screen.y);
        EXPECT_FLOAT_EQ(r.width, c.screen.width);
        EXPECT_FLOAT_EQ(r.height, c.screen.height);
    }
}

TEST(WorldViewTest, CameraCentresTheViewWithPlusXRightAndPlusZUp) {
    // Half the visible height is 10 units on a 600-pixel window: 30 pixels a unit.
    const WorldView view = MakeWorldView(10, -5, 10, 800, 600);
    ASSERT_FLOAT_EQ(view.pixelsPerUnit, 30);
    struct Case {
        float x, z, px, py;
    } cases[] = {{10, -5, 400, 300}, {11, -5, 430, 300}, {10, -4, 400, 270}, {0, -15, 100, 600}};
    // World z takes the place of y: (0, -15) is 10 units left of and 10 below the camera, so it
    // lands at 400 - 300 = 100 and 300 + 300 = 600, the window's bottom edge. The way back returns
    // z in the vector's y.
    for (const Case& c : cases) {
        const platform::Vector2 p = view.WorldToScreen(c.x, c.z);
        EXPECT_FLOAT_EQ(p.x, c.px) << c.x << "," << c.z;
        EXPECT_FLOAT_EQ(p.y, c.py) << c.x << "," << c.z;
        const platform::Vector2 back = view.ScreenToWorld(p.x, p.y);
        EXPECT_NEAR(back.x, c.x, 1e-4f);
        EXPECT_NEAR(back.y, c.z, 1e-4f);
    }
}

TEST(WorldViewTest, APortraitWindowShowsTheLandscapeViewTurned) {
    // Half the shorter side is 10 units either way: 30 pixels a unit, 26.7 × 20 units seen.
    for (const auto& [width, height] : {std::pair{800.0f, 600.0f}, std::pair{600.0f, 800.0f}}) {
        const WorldView view = MakeWorldView(0, 0, 10, width, height);
        EXPECT_FLOAT_EQ(view.pixelsPerUnit, 30) << width << "x" << height;
        // A point of radius 0 at 13.3 lies just inside the long half-side, 400 / 30 = 13.33, and
        // well outside the short one of 10, so it is visible along the longer side only.
        EXPECT_TRUE(view.Touches(0, 13.3f, 0) == (height > width)) << width << "x" << height;
        EXPECT_TRUE(view.Touches(13.3f, 0, 0) == (width > height)) << width << "x" << height;
    }
}

TEST(WorldViewTest, CullingKeepsWhatReachesIntoTheWindow) {
    const WorldView view = MakeWorldView(0, 0, 10, 800, 600);  // x in ±13.33, z in ±10
    EXPECT_TRUE(view.Touches(0, 0, 0.1f));
    EXPECT_TRUE(view.Touches(13.3f, 9.9f, 0.1f));
    // The third argument is a radius: from 14, a radius of 1 reaches 13, inside the edge at 13.33,
    // but 0.5 only reaches 13.5. A NaN position counts as out of view.
    EXPECT_TRUE(view.Touches(14, 0, 1)) << "its edge reaches in";
    EXPECT_FALSE(view.Touches(14, 0, 0.5f));
    EXPECT_FALSE(view.Touches(0, -10.6f, 0.5f));
    EXPECT_FALSE(view.Touches(std::numeric_limits<float>::quiet_NaN(), 0, 1));
}

TEST(WorldViewTest, ABrokenCameraSizeShowsNothing) {
    for (float size : {0.0f, -3.0f, std::numeric_limits<float>::quiet_NaN(),
                       std::numeric_limits<float>::infinity()}) {
        const WorldView view = MakeWorldView(0, 0, size, 800, 600);
        EXPECT_FALSE(view.Valid()) << size;
        // Even the point at the camera's centre must be culled, so callers that only ask Touches
        // draw nothing.
        EXPECT_FALSE(view.Touches(0, 0, 1)) << size;
    }
}

TEST(StickHomeTest, AHeldStickIsDrawnAtHomeInItsZonesBottomLeftCorner) {
    // With radius 100 home is 170 pixels from the zone's left edge and 155 above its bottom,
    // whatever the zone's size (720 - 155 = 565, 1280 - 155 = 1125). In the 200 x 100 zone those
    // distances would pass the middle, so the middle is used.
    struct Case {
        ScreenRect zone;
        float radius;
        platform::Vector2 home;
    } cases[] = {
        {{0, 0, 640, 720}, 100, {170, 565}},    // the left half of a landscape window
        {{0, 0, 360, 1280}, 100, {170, 1125}},  // the left half of a portrait one
        {{20, 10, 200, 100}, 100, {120, 60}},   // a zone too small: its middle
        {{0, 0, 640, 720},
         std::numeric_limits<float>::quiet_NaN(),
         {0, 720}},  // a broken radius: the very corner
    };
    for (const Case& c : cases) {
        const platform::Vector2 home = StickHome(c.zone, c.radius);
        EXPECT_FLOAT_EQ(home.x, c.home.x) << c.zone.width << "x" << c.zone.height;
        EXPECT_FLOAT_EQ(home.y, c.home.y) << c.zone.width << "x" << c.zone.height;
    }
}

}  // namespace
