/*
 * Checks the generated art and sound effects directly, without a window or an audio device.
 * Pictures are compared by their raw bytes, which shows that kinds differ, that unknown names fall
 * back to the plain disc, and that tintable and untinted layers stay apart. The sound test looks
 * at the samples for length, range and quiet ends.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "frontend/Pictures.h"
#include "frontend/Synth.h"

using namespace frontend;

namespace {

constexpr int kSize = 48;

// Both layers, so two faces that differ only in their features still differ.
std::vector<uint8_t> Pixels(const std::string& name) {
    const Picture p = MakePicture(name, kSize);
    std::vector<uint8_t> all = p.tinted.rgba;
    all.insert(all.end(), p.overlay.rgba.begin(), p.overlay.rgba.end());
    return all;
}

TEST(PicturesTest, EveryFoodAndEveryFaceLooksDifferent) {
    std::set<std::vector<uint8_t>> seen;
    // Foods and faces share one set, so a food that looks like a face fails as well as two equal
    // foods. Insert reports false when the same bytes are already there.
    for (int k = 1; k <= kFoodKinds; ++k)
        EXPECT_TRUE(seen.insert(Pixels("food/" + std::to_string(k))).second) << k;
    for (int k = 1; k <= kFaceKinds; ++k)
        EXPECT_TRUE(seen.insert(Pixels("face/" + std::to_string(k))).second) << k;
    EXPECT_FALSE(seen.count(Pixels("ui/disc")));
}

TEST(PicturesTest, NamesWithoutArtGetThePlainDisc) {
    const std::vector<uint8_t> disc = Pixels(std::string(kPlainDisc));
    // Besides numbers out of range, a number with a leading zero, a sign or trailing characters is
    // no valid name: food/01 must not be read as food/1.
    for (const char* name :
         {"", "nonsense", "face/0", "face/21", "food/16", "food/01", "food/1x", "food/-1", "face/"})
        EXPECT_EQ(Pixels(name), disc) << "'" << name << "'";
}

TEST(PicturesTest, TheBodyIsGreySoItsTintColoursItAndTheHeadKeepsItsEyesUntinted) {
    const Picture segment = MakePicture("snake/segment", kSize);
    // Four bytes a pixel, 48 * 48 * 4 = 9216 in all. The loop below steps by four and reads px[3],
    // so a wrong size has to stop the test here.
    ASSERT_EQ(segment.tinted.rgba.size(), size_t(kSize * kSize * 4));
    EXPECT_TRUE(segment.overlay.Empty());
    int opaque = 0;
    for (size_t i = 0; i < segment.tinted.rgba.size(); i += 4) {
        const uint8_t* px = &segment.tinted.rgba[i];
        EXPECT_TRUE(px[0] == px[1] && px[1] == px[2]) << "pixel " << i / 4;
        opaque += px[3] == 255;
    }
    // Half of the square is 1152 pixels; a disc that touches all four sides would cover about 78%,
    // or some 1800.
    EXPECT_GT(opaque, kSize * kSize / 2) << "a disc that fills most of its square";
    const Picture head = MakePicture("snake/head", kSize);
    EXPECT_FALSE(head.overlay.Empty());
}

TEST(SynthTest, EffectsAreShortAudibleAndStartAndEndInSilence) {
    for (Sfx sfx : {Sfx::Eat, Sfx::Sprint, Sfx::Death, Sfx::Jingle}) {
        const std::vector<float> s = SynthesizeSfx(sfx, 44100);
        ASSERT_GT(s.size(), 441u);
        EXPECT_LT(s.size(), size_t(44100)) << "under a second";
        float peak = 0;
        for (float v : s) {
            // Checked before the peak is updated, because std::max would drop a NaN here without a
            // trace.
            ASSERT_TRUE(std::isfinite(v));
            ASSERT_LE(std::fabs(v), 1.0f);
            peak = std::max(peak, std::fabs(v));
        }
        EXPECT_GT(peak, 0.05f);
        EXPECT_LT(std::fabs(s.front()), 1e-3f);
        EXPECT_LT(std::fabs(s.back()), 1e-2f);
    }
}

}  // namespace
