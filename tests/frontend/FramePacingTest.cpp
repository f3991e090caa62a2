#include <gtest/gtest.h>

#include <limits>

#include "frontend/core/FramePacing.h"

using namespace frontend;

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(FramePacing, DeltaIsCappedAndNeverNegative) {
    struct Case {
        double measured;
        float delta;
    } cases[] = {{1.0 / 60, 1.0f / 60}, {0.1, 0.1f}, {2.5, 0.1f}, {-0.2, 0}, {kNaN, 0},
                 {double(kInf), 0.1f}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(FrameDelta(c.measured), c.delta) << c.measured;
}

TEST(FramePacing, CoarseSleepsDoNotDriftAndALateFrameDoesNotBurst) {
    FramePacer pacer;
    EXPECT_EQ(pacer.WaitAfterFrame(10.0, 0), 0) << "0 frames per second: as fast as possible";
    const double period = 1.0 / 50;
    double now = 100.0;
    double first = pacer.WaitAfterFrame(now, 50);
    EXPECT_NEAR(first, period, 1e-9);
    // Each frame takes 5 ms of work and every sleep overshoots by 1 ms: the schedule absorbs it.
    now += first + 0.001;
    for (int i = 0; i < 10; ++i) {
        now += 0.005;
        const double wait = pacer.WaitAfterFrame(now, 50);
        now += wait + 0.001;
    }
    EXPECT_NEAR(now, 100.0 + 11 * period + 0.001, 1e-6);
    // A frame that stalls for half a second starts a fresh schedule instead of racing.
    now += 0.5;
    EXPECT_EQ(pacer.WaitAfterFrame(now, 50), 0);
    EXPECT_NEAR(pacer.WaitAfterFrame(now + 0.005, 50), period - 0.005, 1e-9);
}

}  // namespace
