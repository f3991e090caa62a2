/*
 * Synthesizes each effect at 44100 samples a second and checks the samples for length, range,
 * loudness and near-silent ends.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "frontend/core/Synth.h"

using namespace frontend;

namespace {

TEST(SynthTest, EffectsAreShortAudibleAndStartAndEndInSilence) {
    for (Sfx sfx : {Sfx::Eat, Sfx::Sprint, Sfx::Death, Sfx::Jingle}) {
        const std::vector<float> s = SynthesizeSfx(sfx, 44100);
        // 441 samples are 10 milliseconds. This also ensures that front and back exist.
        ASSERT_GT(s.size(), 441u);
        EXPECT_LT(s.size(), size_t(44100)) << "under a second";
        float peak = 0;
        for (float v : s) {
            ASSERT_TRUE(std::isfinite(v));
            ASSERT_LE(std::fabs(v), 1.0f);
            peak = std::max(peak, std::fabs(v));
        }
        EXPECT_GT(peak, 0.05f);
        // A first or last sample far from zero would be heard as a click.
        EXPECT_LT(std::fabs(s.front()), 1e-3f);
        EXPECT_LT(std::fabs(s.back()), 1e-2f);
    }
}

}  // namespace
