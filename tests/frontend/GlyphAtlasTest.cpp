#include "frontend/core/GlyphAtlas.h"

#include <gtest/gtest.h>

using namespace frontend;

namespace {

// Two glyphs and a space in a 16 × 8 atlas: 'A' is 4 × 6 pixels with its top 5 above the
// baseline, '?' stands in for what the face lacks.
GlyphAtlas SmallAtlas() {
    GlyphAtlas atlas;
    atlas.width = 16;
    atlas.height = 8;
    atlas.spread = 1;
    atlas.distance.assign(16 * 8, 7);
    for (GlyphFace& face : atlas.faces) {
        face.pixelSize = 10;
        face.ascent = 8;
        face.lineSkip = 12;
        face.glyphs = {
            {' ', 0, 0, 0, 0, 0, 0, 3}, {'?', 8, 0, 4, 6, 0, 5, 5}, {'A', 0, 0, 4, 6, 1, 5, 6}};
    }
    atlas.faces[1].glyphs[2].advance = 8;  // the bold 'A' is wider
    return atlas;
}

TEST(GlyphAtlas, SurvivesItsOwnFormatAndRefusesDamagedCopies) {
    const GlyphAtlas atlas = SmallAtlas();
    const std::string bytes = WriteGlyphAtlas(atlas);
    std::string error;
    const std::optional<GlyphAtlas> read = ReadGlyphAtlas(bytes, error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(read->distance, atlas.distance);
    EXPECT_EQ(read->faces[1].glyphs[2].advance, 8);
    EXPECT_EQ(read->faces[0].Find('A')->left, 1);

    struct Case {
        const char* what;
        std::string bytes;
    };
    GlyphAtlas moved = atlas;
    moved.faces[0].glyphs[1].x = 14;  // 4 wide: past the right edge
    GlyphAtlas swapped = atlas;
    std::swap(swapped.faces[0].glyphs[0], swapped.faces[0].glyphs[1]);
    const Case cases[] = {
        {"empty", ""},
        {"another file", "PNG\x89 not an atlas at all"},
        {"cut inside the glyphs", bytes.substr(0, 40)},
        {"cut inside the picture", bytes.substr(0, bytes.size() - 1)},
        {"longer than its picture", bytes + "x"},
        {"a glyph outside the atlas", WriteGlyphAtlas(moved)},
        {"glyphs out of order", WriteGlyphAtlas(swapped)},
    };
    for (const Case& c : cases) {
        std::string message;
        EXPECT_FALSE(ReadGlyphAtlas(c.bytes, message)) << c.what;
        EXPECT_FALSE(message.empty()) << c.what;
    }
}

TEST(GlyphAtlas, LaysOutLinesAlignedWithinTheBlock) {
    const GlyphAtlas atlas = SmallAtlas();
    // At 20 pixels everything doubles: 'A' advances 12, a space 6, a line is 24 tall.
    const TextBlock block = LayOutText(atlas, "A A\nA", 20, false, platform::TextAlign::Right);
    EXPECT_FLOAT_EQ(block.width, 30);
    EXPECT_FLOAT_EQ(block.height, 48);
    ASSERT_EQ(block.quads.size(), 3u);  // the space draws nothing
    EXPECT_FLOAT_EQ(block.quads[0].x, 2);
    EXPECT_FLOAT_EQ(block.quads[0].y, 6);  // (ascent 8 - top 5) × 2
    EXPECT_FLOAT_EQ(block.quads[0].width, 8);
    EXPECT_FLOAT_EQ(block.quads[1].x, 20);
    EXPECT_FLOAT_EQ(block.quads[2].x, 18 + 2);  // the short line moved right by 18
    EXPECT_FLOAT_EQ(block.quads[2].y, 24 + 6);
    EXPECT_FLOAT_EQ(block.quads[0].u1, 4.0f / 16);
    EXPECT_FLOAT_EQ(block.quads[0].v1, 6.0f / 8);

    const TextBlock centred = LayOutText(atlas, "AA\nA", 10, false, platform::TextAlign::Center);
    EXPECT_FLOAT_EQ(centred.quads[2].x, 3 + 1);
    EXPECT_FLOAT_EQ(LayOutText(atlas, "A", 10, true, platform::TextAlign::Left).width, 8);
    EXPECT_TRUE(LayOutText(atlas, "", 10, false, platform::TextAlign::Left).quads.empty());
}

TEST(GlyphAtlas, ShowsWhatItCannotDrawAsQuestionMarks) {
    const GlyphAtlas atlas = SmallAtlas();
    // A character the atlas lacks, a stray continuation byte, a cut sequence, an overlong
    // encoding: one '?' each, and the text around them still drawn.
    for (const std::string text : {"A\xE2\x98\x83", "A\x80", "A\xE2\x98", "A\xC0\xAF"}) {
        const TextBlock block = LayOutText(atlas, text, 10, false, platform::TextAlign::Left);
        ASSERT_GE(block.quads.size(), 2u) << text;
        EXPECT_FLOAT_EQ(block.quads[1].u0, 8.0f / 16) << text;  // the '?' glyph
    }
    EXPECT_EQ(LayOutText(atlas, "A\xC0\xAF", 10, false, platform::TextAlign::Left).quads.size(),
              3u);
}

}  // namespace
