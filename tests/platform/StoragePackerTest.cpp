#include "platform/physics/StoragePacker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

namespace platform {
namespace {

constexpr uint32_t kChunk = StoragePacker::kChunk;

TEST(StoragePacker, ABodyFillsChunksOfItsOwnInOrderWhileFoodTakesTheRest) {
    StoragePacker packer;
    std::vector<uint32_t> food, body;
    for (uint32_t k = 0; k < 3 * kChunk + 5; ++k) {
        food.push_back(packer.Take(0));
        body.push_back(packer.Take(7));
        food.push_back(packer.Take(0));
        if (k % 3 == 0) {
            // Food eaten between the parts: its place goes to food again, never to the body.
            packer.Give(food[k], 0);
            food[k] = packer.Take(0);
        }
    }
    std::set<uint32_t> places(food.begin(), food.end());
    places.insert(body.begin(), body.end());
    EXPECT_EQ(places.size(), food.size() + body.size());
    EXPECT_EQ(places.count(0), 0u);
    // The first volume of a body lies anywhere; from the second on, side by side in the
    // order made, a fresh chunk only when one is full, and no food in the body's chunks.
    for (size_t k = 2; k < body.size(); ++k) {
        if (body[k - 1] % kChunk != kChunk - 1) {
            EXPECT_EQ(body[k], body[k - 1] + 1) << k;
        } else {
            EXPECT_EQ(body[k] % kChunk, 0u) << k;
        }
    }
    for (const uint32_t f : food)
        for (size_t k = 1; k < body.size(); ++k)
            EXPECT_NE(f / kChunk, body[k] / kChunk);
}

TEST(StoragePacker, ASheddedTailComesBackInPlaceAndADeadBodysChunksServeTheNext) {
    // The tail goes newest first, or (a frame that sheds several) oldest first.
    for (const bool newestFirst : {true, false}) {
        SCOPED_TRACE(newestFirst);
        StoragePacker packer;
        std::vector<uint32_t> body;
        for (int k = 0; k < 40; ++k)
            body.push_back(packer.Take(3));
        const std::vector<uint32_t> grown = body;
        const size_t size = packer.Size();
        // Over a chunk's edge: 40 parts fill chunks of 16 up to the ninth in the third.
        std::vector<uint32_t> tail(body.end() - 12, body.end());
        body.resize(body.size() - tail.size());
        if (newestFirst) std::reverse(tail.begin(), tail.end());
        for (const uint32_t place : tail)
            packer.Give(place, 3);
        for (size_t k = 0; k < 12; ++k)
            body.push_back(packer.Take(3));
        EXPECT_EQ(body, grown);
        EXPECT_EQ(packer.Size(), size);

        for (const uint32_t place : body)
            packer.Give(place, 3);
        std::vector<uint32_t> next;
        for (int k = 0; k < 40; ++k)
            next.push_back(packer.Take(9));
        EXPECT_EQ(packer.Size(), size);
        EXPECT_EQ(std::set<uint32_t>(next.begin(), next.end()).size(), next.size());
    }
}

TEST(StoragePacker, FoodThatComesAndGoesLeavesItsChunksToBodiesAndTheOtherWayRound) {
    StoragePacker packer;
    std::vector<uint32_t> food;
    for (uint32_t k = 0; k < 5 * kChunk; ++k)
        food.push_back(packer.Take(0));
    const size_t size = packer.Size();
    // Eaten in an order of their own, but for a few in the lowest chunk: the next food goes
    // there, and the emptied chunks make room for a long body.
    const size_t eaten = food.size() - 3;
    for (size_t k = 0; k < eaten; ++k)
        packer.Give(food[3 + (k * 5) % eaten], 0);
    EXPECT_LT(packer.Take(0), kChunk);
    std::vector<uint32_t> body;
    for (uint32_t k = 0; k < 4 * kChunk; ++k)
        body.push_back(packer.Take(5));
    EXPECT_EQ(packer.Size(), size);
    // And a dead body's chunks serve food.
    for (const uint32_t place : body)
        packer.Give(place, 5);
    for (uint32_t k = 0; k < 4 * kChunk; ++k)
        packer.Take(0);
    EXPECT_EQ(packer.Size(), size);
}

TEST(StoragePacker, PlacesAllGivenBackAtOnceAreHandedOutAsANewPackerWould) {
    // Food and bodies made mixed (a scene), some given back one by one and then the rest all
    // at once (its teardown): the next scene's places come out exactly as from a new packer,
    // from the lowest up, not in the order the chunks emptied.
    const auto scene = [](StoragePacker& packer, uint32_t firstBody) {
        std::vector<std::pair<uint32_t, uint32_t>> taken;  // place, body
        for (uint32_t k = 0; k < 6 * kChunk; ++k) {
            const uint32_t body = k % 3 == 0 ? 0 : firstBody + k % 5;
            taken.push_back({packer.Take(body), body});
        }
        return taken;
    };
    StoragePacker used;
    const std::vector<std::pair<uint32_t, uint32_t>> old = scene(used, 10);
    for (size_t k = 0; k < old.size(); k += 2)
        used.Give(old[k].first, old[k].second);
    used.GiveAll();
    StoragePacker fresh;
    EXPECT_EQ(scene(used, 20), scene(fresh, 20));
}

}  // namespace
}  // namespace platform
