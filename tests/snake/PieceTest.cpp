/*
 * Grows one bot from the fixture's template and checks how its segments are linked, layered and
 * coloured. The chain in snakePieces starts with the head, while pieces starts at the first
 * segment, so pieces[i] is the same link as snakePieces[i + 1].
 */
#include <gtest/gtest.h>

#include "support/ArenaFixture.h"

using namespace platform;
using testing_support::ArenaFixture;

namespace {

class PieceTest : public ArenaFixture {};

TEST_F(PieceTest, NewSegmentIsPlacedBehindAndBelowItsReferenceInPaletteOrder) {
    game::Snake& bot = Spawn(450, false);
    Frames(1);
    ASSERT_EQ(bot.snakePieces.size(), 2u);
    const game::Piece& first = *bot.pieces[0];
    EXPECT_EQ(first.PieceIndex, 1);
    EXPECT_TRUE(first.reference.Is(&Head(bot)));
    EXPECT_NEAR(bot.snakePieces[1]->Position().y, HeadPosition(bot).y - 0.01f, 1e-6f);
    Frames(10);
    for (size_t k = 2; k < bot.snakePieces.size(); ++k)
        EXPECT_NEAR(bot.snakePieces[k]->Position().y, bot.snakePieces[k - 1]->Position().y - 0.01f,
                    1e-5f)
            << "layered in chain order";
    // The palette is {kA, kB, kC} and segment n takes colour n mod 3: segment 1 gets kB, segment 3
    // wraps round to kA.
    const Color expected[] = {kB, kC, kA, kB, kC};  // segments 1..5 of a 3-colour palette
    for (size_t i = 0; i < 5; ++i) {
        const Color c = bot.pieces[i]->spriteRenderer->color;
        EXPECT_EQ(c.r, expected[i].r) << "segment " << i + 1;
        EXPECT_EQ(c.g, expected[i].g) << "segment " << i + 1;
        EXPECT_EQ(c.b, expected[i].b) << "segment " << i + 1;
    }
}

}  // namespace
