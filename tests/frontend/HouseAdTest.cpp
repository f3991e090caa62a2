/*
 * Checks the advert screen that BuildHouseAd makes from a ShownAd, a clock reading and a window
 * size. The countdown text and the secondsLeft field are compared at the same moments, so the two
 * can't drift apart. The layout is then checked at several window shapes, and the pictures at two
 * moments.
 */
#include "frontend/core/HouseAd.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using frontend::BuildHouseAd;
using frontend::CountdownText;
using platform::ads::ShownAd;

TEST(HouseAd, TheCountdownRunsFromTheVideosLengthToItsReward) {
    ShownAd ad;
    ad.startedAt = 10;
    ad.length = 5;
    // Seconds are rounded up: at 11.2 there are 3.8 s left, shown as 4, and at 14.99 the last 0.01
    // s still shows 1. Zero appears only once the full length has passed.
    const struct {
        double now;
        const char* text;
        int secondsLeft;
    } cases[] = {{10, "Reward in 5 s", 5},    {11.2, "Reward in 4 s", 4}, {14, "Reward in 1 s", 1},
                 {14.99, "Reward in 1 s", 1}, {15, "Reward earned", 0},   {99, "Reward earned", 0},
                 {3, "Reward in 5 s", 5}};  // a clock read before the start counts as the start
    for (const auto& c : cases) {
        EXPECT_EQ(CountdownText(ad, c.now), c.text) << c.now;
        EXPECT_EQ(BuildHouseAd(ad, c.now, 800, 600).secondsLeft, c.secondsLeft) << c.now;
    }
    // With a length of zero there is nothing to count down, so the text names no number.
    ad.length = 0;
    EXPECT_EQ(CountdownText(ad, 12), "Reward at the end");
}

TEST(HouseAd, CoversTheWindowWithTheCloseControlInsideItAndMoves) {
    ShownAd ad;
    ad.length = 5;
    for (const auto& [w, h] : {std::pair{800.0f, 600.0f}, {1920.0f, 1080.0f}, {600.0f, 1200.0f}}) {
        const frontend::HouseAd shown = BuildHouseAd(ad, 1, w, h);
        EXPECT_EQ(shown.list.width, w);
        EXPECT_FALSE(shown.list.hasCamera) << "nothing of the game shows through";
        const frontend::ScreenRect& c = shown.close;
        EXPECT_TRUE(c.x >= 0 && c.y >= 0 && c.x + c.width <= w && c.y + c.height <= h) << w;
        EXPECT_GE(c.height, 48) << "big enough for a fingertip";
        EXPECT_GE(c.width, 120);
    }
    // Sprite names of the picture widgets in list order, so a change of sprite or of order between
    // two moments makes the lists differ.
    const auto faces = [&](double now) {
        std::vector<std::string> sprites;
        for (const auto& widget : BuildHouseAd(ad, now, 800, 600).list.widgets)
            if (widget.kind == frontend::WidgetKind::Picture) sprites.push_back(widget.sprite);
        return sprites;
    };
    EXPECT_EQ(faces(0).size(), 5u);
    EXPECT_NE(faces(0), faces(0.7)) << "the parade moves on";
}

}  // namespace
