/*
 * Checks how heads steer, how the body follows and what a head's contact with other objects leads
 * to. The movement tests feed the stick or the AI direction and compare headings and positions
 * after a number of frames. The contact tests put one head on a target and run a frame as long as
 * one physics step, then read the death flags, the trigger's state, the log and the time scale. A
 * bot dies at once on a fatal contact, while the player's stops the game and opens a menu.
 */
#include <gtest/gtest.h>

#include "platform/math/Quaternion.h"
#include "platform/scene/Tags.h"
#include "platform/scene/TriggerVolume.h"
#include "support/ArenaFixture.h"

using namespace platform;
using testing_support::ArenaFixture;

namespace {

class SnakeHeadTest : public ArenaFixture {};

TEST_F(SnakeHeadTest, PlayerMovesForwardAndSteersTowardsTheStick) {
    game::Snake& player = Spawn(450, true);
    Frames(1);
    const Vector3 start = HeadPosition(player);
    Frames(60);
    EXPECT_NEAR(HeadPosition(player).z - start.z, 5.0f, 0.1f) << "5 units per second along +Z";

    engine.GetInput().SetStick(1, 0);
    Frames(1);
    // About 0.057, so the first frame covers roughly a seventeenth of the way from +Z to +X. What
    // is left shrinks by that share per frame, and after 240 more frames almost nothing remains.
    const float t = 1.7f * (1.0f / 60) * 2;  // a fraction of the remaining turn per frame
    const Vector3 f = Head(player).Forward();
    EXPECT_GT(f.x, 0.0f);
    EXPECT_NEAR(Angle(Head(player).Rotation(), Quaternion::Identity()),
                Angle(Lerp(Quaternion::Identity(), Quaternion::LookRotation({1, 0, 0}), t),
                      Quaternion::Identity()),
                1e-3f);
    Frames(240);
    EXPECT_NEAR(Head(player).Forward().x, 1.0f, 1e-3f) << "settles on the stick's direction";

    engine.GetInput().SetStick(0, 0);
    Frames(60);
    EXPECT_NEAR(Head(player).Forward().x, 1.0f, 1e-3f) << "a released stick keeps the heading";
}

TEST_F(SnakeHeadTest, OutsideTheCircleEveryHeadTurnsBackWhateverItIsTold) {
    // Both heads start 10 units inside the fixture's radius of 1000. At 5 units per second the
    // player needs about 120 frames to reach the edge, which leaves about 60 of the 180 for
    // turning back.
    game::Snake& player = Spawn(450, true, {0, 0, 990});
    game::Snake& bot = Spawn(450, false, {990, 0, 0});
    Frames(1);
    engine.GetInput().SetStick(0, 1);  // keep going outwards
    bot.aiModule->direction = {1, 0, 0};
    Frames(180);
    EXPECT_LT(Head(player).Forward().z, 0.0f) << "the player turned back towards the centre";
    EXPECT_LT(Head(bot).Forward().x, 0.0f) << "so did the bot";
    EXPECT_LT(HeadPosition(player).Length(), 1001.0f);
}

TEST_F(SnakeHeadTest, NothingMovesOrTurnsAtTimeScaleZeroButTheBodyClosesUp) {
    game::Snake& bot = Spawn(450, false);
    Frames(60);  // let the body stretch out behind the moving head
    engine.SetTimeScale(0);
    const Vector3 head = HeadPosition(bot);
    const Quaternion turn = Head(bot).Rotation();
    // A new direction is given while time stands still, so a head that still steered would show
    // it.
    bot.aiModule->direction = {1, 0, 0};
    Frames(120);
    EXPECT_EQ(HeadPosition(bot), head);
    EXPECT_LT(Angle(Head(bot).Rotation(), turn), 1e-6f);
    // Each segment rests 0.2 × scale behind the one in front, along that one's forward axis.
    const float s = bot.referenceScale;
    // The scale is still easing when time stops: after 60 frames it is about 0.69 on its way to
    // 1.09, so the gap is about 0.14. Height is not compared, because the segments are layered
    // 0.01 apart.
    for (size_t k = 1; k < bot.snakePieces.size(); ++k) {
        const Transform& ahead = *bot.snakePieces[k - 1];
        const Vector3 rest = ahead.Position() - ahead.Forward() * 0.2f * s;
        const Vector3 p = bot.snakePieces[k]->Position();
        EXPECT_NEAR(p.x, rest.x, 1e-3f) << "segment " << k;
        EXPECT_NEAR(p.z, rest.z, 1e-3f) << "segment " << k;
    }
}

/// Places two snakes so that `a`'s head sits on `target` and steps physics once.
class ContactTest : public ArenaFixture {
  protected:
    void Touch(game::Snake& a, const Transform& target) {
        Head(a).SetPosition(target.Position());
        engine.RunFrame(Time::kFixedDeltaTime);
    }
};

TEST_F(ContactTest, HeadDiesOnAnotherBodyButNotOnItsOwnFoodOrUntagged) {
    game::Snake& a = Spawn(450, false, {0, 0, 0});
    game::Snake& b = Spawn(450, false, {50, 0, 0});
    // Long enough for both chains to reach 18 entries, which the indexes up to 15 below need.
    Frames(30);
    a.aiModule->direction = b.aiModule->direction = {};

    // The harmless contacts come first and the fatal one last, because death switches off the
    // head's trigger.
    Touch(a, *a.snakePieces[10]);
    EXPECT_FALSE(a.dieing) << "its own body";

    GameObject& food = scene().CreateObject("food");
    food.tag = std::string(tags::kFood);
    food.AddComponent<TriggerVolume>(1.0f);
    Touch(a, food.transform());
    EXPECT_FALSE(a.dieing) << "food never kills";

    // Segments 1 to 9 lose their tag, so those around number 5 are harmless too; 10 to 17 keep
    // theirs, and number 15 can still kill.
    for (size_t k = 1; k < 10; ++k)
        b.snakePieces[k]->gameObject().tag = std::string(tags::kUntagged);
    Touch(a, *b.snakePieces[5]);
    EXPECT_FALSE(a.dieing) << "a dying snake's segments never kill";

    Touch(a, *b.snakePieces[15]);
    EXPECT_TRUE(a.dieing) << "another snake's body kills a bot at once";
    EXPECT_FALSE(b.dieing);
    EXPECT_FALSE(Head(a).gameObject().GetComponent<TriggerVolume>()->IsEnabled());
    EXPECT_TRUE(log.Contains("Here else to die..."));
    EXPECT_EQ(engine.TimeScale(), 1.0f) << "a bot's death freezes nothing";
}

TEST_F(ContactTest, HeadAgainstHeadTheBiggerSnakeDiesAndEqualsBothLive) {
    struct Case {
        int a, b;
        bool aDies, bDies;
    } cases[] = {{800, 1200, false, true}, {900, 900, false, false}, {1500, 600, true, false}};
    for (const auto& c : cases) {
        SetUp();
        game::Snake& a = Spawn(c.a, false, {0, 0, 0});
        game::Snake& b = Spawn(c.b, false, {30, 0, 0});
        Frames(2);
        Touch(a, Head(b));
        EXPECT_EQ(a.dieing, c.aDies) << c.a << " against " << c.b;
        EXPECT_EQ(b.dieing, c.bDies) << c.a << " against " << c.b;
    }
    EXPECT_TRUE(log.Contains("Here to die..."));
}

TEST_F(ContactTest, PlayersFatalContactFreezesTheGameBehindTheDeathMenu) {
    GameObject* bg = nullptr;
    GameObject* menu = nullptr;
    game::Snake& player = Spawn(450, true, {0, 0, 0});
    // The bare arena has no menu, so the test makes the two objects and hands them to the head
    // before the contact.
    bg = &scene().CreateObject("BG", nullptr, false);
    menu = &scene().CreateObject("DieRewardMenu", nullptr, false);
    player.SnakeHead->BG = bg;
    player.SnakeHead->DieRewardMenu = menu;
    game::Snake& bot = Spawn(450, false, {40, 0, 0});
    Frames(30);
    Touch(player, *bot.snakePieces[6]);
    EXPECT_TRUE(bg->ActiveSelf());
    EXPECT_TRUE(menu->ActiveSelf());
    EXPECT_EQ(engine.TimeScale(), 0.0f);
    EXPECT_FALSE(player.dieing) << "the player waits for a choice, alive";
    ASSERT_FALSE(audio.Cues().empty());
    EXPECT_EQ(audio.Cues().back(), SoundCue::Death);
    // The trigger goes off although the player is not dying.
    EXPECT_FALSE(Head(player).gameObject().GetComponent<TriggerVolume>()->IsEnabled());
}

}  // namespace
