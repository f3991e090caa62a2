#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/scene/ObjectPool.h"

namespace {

namespace pool = platform::object_pool;

struct Piece {
    std::byte* at;
    std::size_t bytes;
    unsigned char fill;
};

// Sizes of a scene's objects: a mix of classes, so the free lists interleave.
constexpr std::size_t kSizes[] = {48, 96, 64, 176, 32, 240, 112};

Piece Take(std::size_t i) {
    const std::size_t bytes = kSizes[i % std::size(kSizes)];
    auto* at = static_cast<std::byte*>(pool::Allocate(bytes));
    const auto fill = static_cast<unsigned char>(i * 37 + 1);
    std::memset(at, fill, bytes);
    return {at, bytes, fill};
}

void Give(const Piece& piece) {
    pool::Release(piece.at, piece.bytes);
}

// Every piece still holds what was written into it, and no two of them share a byte.
void ExpectIntactAndApart(std::vector<Piece> pieces) {
    for (const Piece& p : pieces)
        for (std::size_t b = 0; b < p.bytes; ++b)
            ASSERT_EQ(static_cast<unsigned char>(p.at[b]), p.fill) << "a live piece was reused";
    std::sort(pieces.begin(), pieces.end(),
              [](const Piece& a, const Piece& b) { return a.at < b.at; });
    for (std::size_t i = 1; i < pieces.size(); ++i)
        ASSERT_LE(pieces[i - 1].at + pieces[i - 1].bytes, pieces[i].at) << "pieces overlap";
}

class ObjectPoolTest : public ::testing::Test {
  protected:
    void SetUp() override {
#ifdef SNAKE_OBJECTS_ON_HEAP
        GTEST_SKIP() << "objects live on the general heap in this build";
#endif
    }
};

// A scene load: survivors (templates made first, a few kept objects) and a field released at
// once, some of it released earlier in the usual way. What survives is left alone, nothing is
// handed out twice, and the next scene is carved in creation order.
TEST_F(ObjectPoolTest, ABulkReleaseKeepsTheSurvivorsAndLaysTheNextSceneOutInOrder) {
    const std::size_t before = pool::LiveBytes();
    constexpr std::size_t kCount = 120000;  // several blocks' worth
    std::vector<Piece> kept, field;
    for (std::size_t i = 0; i < kCount; ++i)
        (i < 50 ? kept : field).push_back(Take(i));
    // Food eaten during play: released one by one, and half of it made again.
    for (std::size_t i = 0; i < field.size(); i += 3)
        Give(field[i]);
    std::vector<Piece> played;
    for (std::size_t i = 0; i < field.size(); i += 6)
        played.push_back(Take(i + 1));

    pool::BeginBulkRelease();
    for (std::size_t i = 0; i < field.size(); ++i)
        if (i % 3 != 0) Give(field[i]);
    for (const Piece& p : played)
        Give(p);
    pool::EndBulkRelease();
    EXPECT_EQ(
        pool::LiveBytes(), before + [&] {
            std::size_t bytes = 0;
            for (const Piece& p : kept)
                bytes += p.bytes;
            return bytes;
        }());

    std::vector<Piece> next;
    for (std::size_t i = 0; i < kCount; ++i)
        next.push_back(Take(i + 3));
    std::size_t ascending = 0;
    for (std::size_t i = 1; i < next.size(); ++i)
        if (next[i].at > next[i - 1].at) ++ascending;
    // Fresh blocks are carved front to back; only the odd block boundary or a recycled
    // piece from a block with survivors breaks the order.
    EXPECT_GT(ascending, next.size() * 3 / 4);

    std::vector<Piece> all = kept;
    all.insert(all.end(), next.begin(), next.end());
    ExpectIntactAndApart(all);
    for (const Piece& p : all)
        Give(p);
    EXPECT_EQ(pool::LiveBytes(), before);
}

// A load whose old scene waits for its release: the new scene is made while the old one still
// lives, after food was eaten all over it. It is carved in creation order, not from the
// scattered memory released before the load, and nothing live is handed out twice, during
// the bulk release or after it.
TEST_F(ObjectPoolTest, ASceneMadeDuringABulkReleaseIsCarvedInOrder) {
    const std::size_t before = pool::LiveBytes();
    constexpr std::size_t kCount = 60000;
    std::vector<Piece> old, eaten;
    for (std::size_t i = 0; i < kCount; ++i)
        (i % 4 == 1 ? eaten : old).push_back(Take(i));
    for (const Piece& p : eaten)
        Give(p);

    pool::BeginBulkRelease();
    std::vector<Piece> next;
    for (std::size_t i = 0; i < kCount / 2; ++i)
        next.push_back(Take(i + 7));
    std::size_t ascending = 0;
    for (std::size_t i = 1; i < next.size(); ++i)
        if (next[i].at > next[i - 1].at) ++ascending;
    // Only the odd block boundary breaks the order.
    EXPECT_GT(ascending, next.size() * 9 / 10);
    std::vector<Piece> all = old;
    all.insert(all.end(), next.begin(), next.end());
    ExpectIntactAndApart(all);
    for (const Piece& p : old)
        Give(p);
    pool::EndBulkRelease();

    for (std::size_t i = 0; i < kCount; ++i)
        next.push_back(Take(i + 11));
    ExpectIntactAndApart(next);
    for (const Piece& p : next)
        Give(p);
    EXPECT_EQ(pool::LiveBytes(), before);
}

// Spares are prepared a share a frame, also while a bulk release is open and across its end,
// which may hand a block under preparation out as a spare: objects carved while preparation
// goes on keep what was written into them, and no block is handed out twice.
TEST_F(ObjectPoolTest, SparesPreparedAcrossABulkReleaseAreHandedOutOnce) {
    const std::size_t before = pool::LiveBytes();
    // Enough blocks to use up the spares earlier tests left, so that preparation begins.
    constexpr std::size_t kCount = 400000;
    std::vector<Piece> field;
    for (std::size_t i = 0; i < kCount; ++i) {
        field.push_back(Take(i));
        if (i % 5000 == 0) pool::PrepareSpare();
    }
    pool::BeginBulkRelease();
    for (std::size_t i = 0; i < field.size(); ++i) {
        Give(field[i]);
        if (i % 40000 == 0) pool::PrepareSpare();
    }
    pool::EndBulkRelease();

    std::vector<Piece> next;
    for (std::size_t i = 0; i < 2 * kCount; ++i) {
        next.push_back(Take(i + 5));
        if (i % 5000 == 0) pool::PrepareSpare();
    }
    ExpectIntactAndApart(next);
    for (const Piece& p : next)
        Give(p);
    EXPECT_EQ(pool::LiveBytes(), before);
}

}  // namespace
