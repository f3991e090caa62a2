/*
 * Checks the life of food in an arena: its placing, the wait before it can be eaten, its removal
 * when old, and what happens when a snake part touches it. Time advances through engine frames,
 * and the item's timers, flags and position are read after them. Tests that need edible food set
 * timerToBeActive to -1 or wait it out. A Ref tells whether an item is still alive, since a plain
 * reference to a destroyed one must not be read.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/physics/TriggerWorld.h"
#include "platform/scene/Tags.h"
#include "platform/scene/TriggerVolume.h"
#include "support/ArenaFixture.h"

using namespace platform;
using game::Food;
using testing_support::ArenaFixture;

namespace {

class FoodTest : public ArenaFixture {
  protected:
    /// One food item of `value` at `p`, created by the manager as the game does.
    Food& Drop(float value, Vector3 p) {
        food->SpawnFood(value, p, false);
        // Foods() must list the newest item last for this to be the one just made.
        return *Foods().back();
    }
};

TEST_F(FoodTest, ItemTakesItsValueScaleAndExactPlaceUnderTheManager) {
    Food& f = Drop(2.5f, {3, 0.25f, -4});
    EXPECT_EQ(f.foodValue, 2.5f);
    EXPECT_EQ(f.transform().LossyScale(), (Vector3{3.5f, 3.5f, 3.5f}));
    EXPECT_EQ(f.transform().Position(), (Vector3{3, 0.25f, -4}));
    EXPECT_EQ(f.transform().Parent(), &food->transform());
    EXPECT_EQ(f.gameObject().tag, tags::kFood);
    // The picture is one of the template's fifteen, whose names every item shares.
    Food& g = Drop(3, {});
    engine.RunFrame(Time::kFixedDeltaTime);
    const auto* names = f.spriteRenderer->gameObject().GetComponent<game::ManageFoodSprite>();
    const auto* others = g.spriteRenderer->gameObject().GetComponent<game::ManageFoodSprite>();
    ASSERT_EQ(names->Foodies.size(), 15u);
    EXPECT_TRUE(names->Foodies.SharesWith(others->Foodies));
    EXPECT_NE(std::find(names->Foodies.begin(), names->Foodies.end(), f.spriteRenderer->sprite),
              names->Foodies.end());
}

TEST_F(FoodTest, TimersRunOnGameTimeAndOldFoodGoesOnlyFarFromTheCamera) {
    Food& near = Drop(3, {50, 0, 0});
    Ref<Food> far = &Drop(3, {150, 0, 0});
    Frames(29 * 60);
    EXPECT_TRUE(far) << "younger than 30 s";
    // 29 s plus 61 frames is 1801 frames at 60 a second, one past 30 s, which leaves a frame for
    // rounding.
    Frames(61);
    EXPECT_FALSE(far) << "old and more than 100 units from the camera";
    EXPECT_TRUE(near.destruction);
    EXPECT_EQ(Foods().size(), 1u);
    // Puts the camera 110 units away along x (50 + 60), past the limit of 100; the item was
    // already marked for destruction and waited only for this.
    camera->transform().SetPosition({-60, 10, 0});
    Frames(1);
    EXPECT_TRUE(Foods().empty()) << "gone the first frame the camera is far";
}

// The timers as each item's own countdown would run them, one subtraction per frame while live.
struct OwnCountdown {
    float toBeActive = 2.0f, toDestroy = 30.0f;
    bool destruction = false, removed = false;
    // Each timer is reduced only while it is not negative, so it keeps its first value below zero,
    // and that value depends on the deltas that led there. A toDestroy of exactly 0 already sets
    // destruction and is reduced once more by the next delta.
    void Tick(float delta, float cameraDistance) {
        if (toBeActive >= 0) toBeActive -= delta;
        if (toDestroy >= 0) {
            toDestroy -= delta;
            if (toDestroy <= 0) destruction = true;
        }
        // Tested on ticks after the flag is set too, so old food near the camera stays until the
        // distance exceeds 100.
        if (destruction && cameraDistance > 100) removed = true;
    }
};

TEST_F(FoodTest, TimersKeptForAllItemsMatchEachItemsOwnCountdownBitForBit) {
    // Items dropped in different frames, near and far from the camera, over uneven deltas and
    // frozen frames: when each becomes edible, its timer values, when it becomes removable and
    // the frame it goes must be exactly those of a countdown ticked per item.
    struct Tracked {
        Ref<Food> food;
        Vector3 at;
        OwnCountdown own;
    };
    std::vector<Tracked> items;
    // The six deltas add up to about 0.137 s, so 2400 frames with a tenth of them frozen cover
    // roughly 49 s, long enough for the early items to pass 30 s.
    const float deltas[] = {1 / 60.0f, 1 / 30.0f, 0.013f, 1 / 60.0f, 0.05f, 1 / 144.0f};
    for (int frame = 0; frame < 40 * 60; ++frame) {
        if (frame % 97 == 0 || frame == 1)
            for (float x : {30.0f, 99.0f, 101.0f, 160.0f}) {
                const Vector3 at{x, 0, float(frame % 7)};
                items.push_back({&Drop(3, at), at, {}});
            }
        // From x = 80 the four columns are all within 100 units. From x = 40 only the one at 160
        // is farther, about 120, so old items there go and those in the other three columns stay.
        if (frame == 200) camera->transform().SetPosition({80, 10, 0});
        if (frame == 2000) camera->transform().SetPosition({40, 10, 0});
        engine.SetTimeScale(frame % 50 < 5 ? 0.0f : 1.0f);
        engine.RunFrame(deltas[frame % 6]);
        // Read back from the engine, so the model ticks with the scaled delta, which is 0 in
        // frozen frames.
        const float delta = engine.GetTime().deltaTime;
        const Vector3 eye = camera->transform().Position();
        for (Tracked& t : items) {
            if (t.own.removed) continue;
            t.own.Tick(delta, Distance(eye, t.at));
            Food* f = t.food.Get();
            ASSERT_EQ(f == nullptr, t.own.removed) << "frame " << frame;
            if (!f) continue;
            // While the item waits only the sign is compared; the exact value is checked once the
            // timer has gone below zero.
            ASSERT_EQ(f->timerToBeActive < 0, t.own.toBeActive < 0) << "frame " << frame;
            if (t.own.toBeActive < 0) {
                ASSERT_EQ(f->timerToBeActive, t.own.toBeActive);
            }
            ASSERT_EQ(f->destruction, t.own.destruction) << "frame " << frame;
            if (t.own.destruction) {
                ASSERT_EQ(f->timerToDestroy, t.own.toDestroy);
            }
        }
    }
    EXPECT_GT(std::count_if(items.begin(), items.end(),
                            [](const Tracked& t) { return t.own.removed; }),
              5);
    EXPECT_GT(std::count_if(items.begin(), items.end(),
                            [](const Tracked& t) { return t.own.destruction && !t.own.removed; }),
              2)
        << "some removable items stayed near the camera";
}

TEST_F(FoodTest, PlayerGainsTwiceTheValueRoundedHalfToEvenBotsNothing) {
    // Twice 2.25 is 4.5 and goes to the even 4, while twice 2.75 is 5.5 and goes to 6. Rounding
    // halves up would give 5 for the first.
    struct Case {
        float value;
        int gain;
    } cases[] = {{2.25f, 4}, {2.75f, 6}, {3, 6}, {1, 2}};
    for (const auto& c : cases) {
        SetUp();
        game::Snake& player = Spawn(1000, true, {0, 0, 0});
        game::Snake& bot = Spawn(1000, false, {40, 0, 0});
        Frames(1);
        engine.SetTimeScale(0);  // hold everyone still
        player.points = bot.points = 1000;
        Food& mine = Drop(c.value, HeadPosition(player) + Vector3{0, 0, 0.3f});
        Food& theirs = Drop(c.value, HeadPosition(bot) + Vector3{0, 0, 0.3f});
        mine.timerToBeActive = theirs.timerToBeActive = -1;  // edible at once
        const auto eats = [&] {
            return std::count(audio.Cues().begin(), audio.Cues().end(), SoundCue::Eat);
        };
        const auto eatsBefore = eats();
        engine.SetTimeScale(1);
        engine.RunFrame(Time::kFixedDeltaTime);
        EXPECT_EQ(player.points, 1000 + c.gain) << c.value;
        EXPECT_EQ(bot.points, 1000);
        EXPECT_TRUE(mine.beingEat);
        EXPECT_TRUE(theirs.beingEat) << "bots eat too";
        EXPECT_EQ(eats() - eatsBefore, 1) << "the player hears its own meal only";
    }
}

TEST_F(FoodTest, FoodListensToSnakePartsOnlySoFoodBesideFoodMakesNoPair) {
    Drop(3, {0, 0, 0});
    Drop(3, {0.1f, 0, 0});
    engine.RunFrame(Time::kFixedDeltaTime);
    EXPECT_EQ(engine.Physics().TouchingCount(), 0u);
    GameObject& part = scene().CreateObject("part");
    part.tag = std::string(tags::kSnake);
    part.AddComponent<TriggerVolume>(0.5f).kinds = kinds::kSnakePart;
    engine.RunFrame(Time::kFixedDeltaTime);
    EXPECT_EQ(engine.Physics().TouchingCount(), 2u) << "each item meets the part";
}

TEST_F(FoodTest, WaitingFoodIsNotEatenByAContactThatBeganEarly) {
    GameObject& part = scene().CreateObject("part");
    part.tag = std::string(tags::kSnake);
    part.AddComponent<TriggerVolume>(0.5f);
    Food& f = Drop(3, part.transform().Position());
    // 3 s is past the wait of 2 s, so the food is edible here, but its contact is an old one.
    Frames(3 * 60);
    EXPECT_FALSE(f.beingEat) << "the contact began while the food was waiting";
    part.transform().SetPosition({20, 0, 0});
    // This frame lets the physics see the two apart; without it the move away and back would leave
    // the old contact unbroken.
    engine.RunFrame(Time::kFixedDeltaTime);
    part.transform().SetPosition({0, 0, 0});
    engine.RunFrame(Time::kFixedDeltaTime);
    EXPECT_TRUE(f.beingEat) << "a contact that begins now eats it";
}

TEST_F(FoodTest, PullSlidesThePictureUnderTheEaterAndEndsWhenTheEaterVanishes) {
    game::Snake& bot = Spawn(1000, false, {0, 0, 0});
    Frames(1);
    bot.speed = 0;
    Food& f = Drop(3, HeadPosition(bot) + Vector3{0.2f, 0, 0});
    f.timerToBeActive = -1;
    Ref<Food> ref(f);
    engine.RunFrame(Time::kFixedDeltaTime);
    ASSERT_TRUE(f.beingEat);
    const Vector3 root = f.transform().Position();
    const Vector3 under = HeadPosition(bot) - Vector3::Up();
    const float start = Distance(f.spriteRenderer->transform().Position(), under);
    // 24 frames are 0.4 s and the 20 that follow bring it to 0.73 s, on either side of the half
    // second.
    Frames(24);
    ASSERT_TRUE(ref);
    EXPECT_EQ(f.transform().Position(), root) << "the root and its volume stay put";
    EXPECT_LT(Distance(f.spriteRenderer->transform().Position(), under), 0.25f * start)
        << "the picture slides under the head";
    Frames(20);
    EXPECT_FALSE(ref) << "destroyed after half a second";

    Food& g = Drop(3, HeadPosition(bot) + Vector3{0, 0, 0.1f});
    g.timerToBeActive = -1;
    Ref<Food> gRef(g);
    engine.RunFrame(Time::kFixedDeltaTime);
    ASSERT_TRUE(g.beingEat);
    scene().Destroy(bot.gameObject());
    Frames(2);
    EXPECT_FALSE(gRef) << "its eater is gone: the next step destroys it";
}

TEST_F(FoodTest, InitialFieldHasItsCountValuesAndARimHeavyDistribution) {
    food->foodQuantity = 4000;
    food->spawnRange = 0;
    food->BeforeFirstFrame();
    const auto items = Foods();
    ASSERT_EQ(items.size(), 4000u);
    int outer = 0, inner = 0;
    for (const Food* f : items) {
        EXPECT_GE(f->foodValue, 2.0f);
        EXPECT_LE(f->foodValue, 6.0f);
        const Vector3 p = f->transform().Position();
        EXPECT_EQ(p.y, 0.0f);
        const float r = std::sqrt(p.x * p.x + p.z * p.z);
        EXPECT_LE(r, 1000.0f + 1e-3f);
        outer += r > 866;
        inner += r < 500;
    }
    // A flattened sphere: half beyond 0.866 R, 13.4 % within R/2 (a uniform disc: 25 %, 25 %).
    EXPECT_NEAR(outer / 4000.0, 0.5, 0.04);
    // Seen from above, the share of a sphere within r is 1 - sqrt(1 - (r/R)^2): 1 - 0.866 = 0.134
    // for R/2, and 0.5 for 0.866 R. With 4000 items the margins are about five standard
    // deviations, so chance rarely breaks the test.
    EXPECT_NEAR(inner / 4000.0, 0.134, 0.03);
}

}  // namespace
