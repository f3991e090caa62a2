// Body segments lie a little lower for every link so they are drawn in chain order; the back
// of a long snake lies deep. What touches is decided on the play plane, where the player sees
// the snakes, so that depth must not hide the tail from heads, food or sensors.
#include <gtest/gtest.h>

#include "platform/scene/Tags.h"
#include "platform/scene/TriggerVolume.h"
#include "support/ArenaFixture.h"

using namespace platform;
using testing_support::ArenaFixture;

namespace {

class DeepSegmentTest : public ArenaFixture {
  protected:
    /// The longest bot the population makes (12,499 points: 499 entries), grown to its length.
    game::Snake& GrowLongestBot() {
        game::Snake& bot = Spawn(12499, false, {200, 0, 0});
        Frames(520);
        EXPECT_EQ(bot.snakePieces.size(), 499u);
        EXPECT_LT(Tail(bot).Position().y, HeadPosition(bot).y - 4.5f) << "the tail lies deep";
        return bot;
    }
    static Transform& Tail(game::Snake& s) { return *s.snakePieces.back(); }
    /// `p` lifted to the height of `s`'s head: where `s` would cross it on the screen.
    static Vector3 AtHeadHeight(game::Snake& s, Vector3 p) { return {p.x, HeadPosition(s).y, p.z}; }
};

TEST_F(DeepSegmentTest, AHeadCrossingTheLastSegmentOfTheLongestBotDies) {
    game::Snake& big = GrowLongestBot();
    game::Snake& small = Spawn(450, false, {-200, 0, 0});
    Frames(2);
    small.aiModule->direction = {};
    Head(small).SetPosition(AtHeadHeight(small, Tail(big).Position()));
    engine.RunFrame(Time::kFixedDeltaTime);
    EXPECT_TRUE(small.dieing);
    EXPECT_FALSE(big.dieing);
}

TEST_F(DeepSegmentTest, ADeepSegmentEatsFood) {
    game::Snake& big = GrowLongestBot();
    const Vector3 tail = Tail(big).Position();
    food->SpawnFood(2, {tail.x, 0, tail.z}, false);
    game::Food& item = *Foods().back();
    item.timerToBeActive = -1;  // edible at once
    engine.RunFrame(Time::kFixedDeltaTime);
    EXPECT_TRUE(item.beingEat);
}

TEST_F(DeepSegmentTest, ABotsSensorSeesADeepSegment) {
    game::Snake& big = GrowLongestBot();
    game::Snake& small = Spawn(450, false, {-200, 0, 0});
    Frames(120);  // grown to nearly its full scale, so its sensor reaches well beyond its head
    // The sensor rides on the head. Put it beside the tail, within the sensor's reach on the
    // play plane but out of the head's, and so far that only the depth would keep them apart.
    const Vector3 tail = Tail(big).Position();
    const float tailRadius = Tail(big).gameObject().GetComponent<TriggerVolume>()->WorldRadius();
    const float sensorRadius =
        small.aiModule->gameObject().GetComponent<TriggerVolume>()->WorldRadius();
    const float headRadius = Head(small).gameObject().GetComponent<TriggerVolume>()->WorldRadius();
    const float reach = tailRadius + sensorRadius;
    const float beside = 0.95f * reach;
    ASSERT_GT(beside, tailRadius + headRadius);
    const Vector3 me = AtHeadHeight(small, tail + Vector3{beside, 0, 0});
    ASSERT_GT((me - tail).Length(), reach) << "in three dimensions the sensor would miss the tail";
    Head(small).SetPosition(me);
    small.aiModule->direction = tail - me;
    engine.RunFrame(Time::kFixedDeltaTime);
    EXPECT_FALSE(small.dieing);
    EXPECT_GT(small.aiModule->direction.x, 0.0f) << "it turned away from the tail";
}

}  // namespace
