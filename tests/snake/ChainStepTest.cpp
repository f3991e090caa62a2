/*
 * Checks the turn of a single link and the step of a whole chain against slower reference
 * calculations. StepHeading is compared with a double-precision blend over a dense grid of
 * headings, and with the engine's Lerp where that is accurate. The chain test saves a snake, lets
 * the head step its body, restores the snake and steps it again by the reference, then compares
 * the two results in world space. Both halves lean on ExactTurn, so a mistake there would shift
 * the yardstick for both.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <vector>

#include "platform/math/Quaternion.h"
#include "snake/HeadingTurn.h"
#include "support/ArenaFixture.h"

using namespace platform;
using testing_support::ArenaFixture;

namespace {

// The turn worked out in double precision: nlerp the shorter way towards the half-angle of
// the heading. The engine's own LookRotation loses digits within about 0.01 rad of -Z, so it
// cannot be the yardstick there.
Quaternion ExactTurn(const Quaternion& current, double dirX, double dirZ, double t) {
    // A turn about +Y by angle a is (0, sin(a/2), 0, cos(a/2)). Heading (1, 0) gives atan2 = pi/2,
    // so half is pi/4 and ty and tw are both about 0.707.
    const double half = 0.5 * std::atan2(dirX, dirZ);
    const double ty = std::sin(half), tw = std::cos(half);
    // q and -q are the same rotation. Flipping the target when the dot product is negative takes
    // the shorter way and keeps the result on current's side, which lets the tests compare
    // components. It also keeps n at sqrt(0.5) or more for a unit turn and t in 0..1, so the
    // division is sound.
    const double sign = current.y * ty + current.w * tw < 0 ? -1.0 : 1.0;
    const double y = (1 - t) * current.y + sign * t * ty;
    const double w = (1 - t) * current.w + sign * t * tw;
    const double n = std::sqrt(y * y + w * w);
    return {0, float(y / n), 0, float(w / n)};
}

TEST(HeadingTurnTest, MatchesTheExactTurnForEveryHeadingIncludingNearMinusZ) {
    constexpr float kReach = 0.3f;
    std::vector<double> headings;
    for (int k = 0; k < 360; ++k)
        headings.push_back(k * (2 * M_PI / 360) + 0.013);
    // Offsets on both sides of pi, shrinking to pi itself, because the one-degree grid above comes
    // no nearer to -Z than about a quarter of a degree.
    for (double off : {1e-1, 1e-2, 1e-3, 3e-4, 1e-4, 1e-5, 1e-7, 0.0}) {
        headings.push_back(M_PI + off);  // where the half-angle formulas cancel
        headings.push_back(M_PI - off);
    }
    float worstTurn = 0, worstForward = 0;
    for (int c = 0; c < 72; ++c)
        for (const bool negated : {false, true})
            for (const double heading : headings)
                for (const float length : {1e-12f, 0.004f, 1.0f, 300.0f})
                    for (const float t : {0.0f, 0.25f, 0.48f, 1.0f}) {
                        Quaternion current = Quaternion::AngleAxis(c * 0.0873f, Vector3::Up());
                        // The same rotation with the opposite sign: the step must keep that sign,
                        // as ExactTurn does.
                        if (negated) current = {0, -current.y, 0, -current.w};
                        const float dirX = length * float(std::sin(heading));
                        const float dirZ = length * float(std::cos(heading));
                        game::HeadingTurn step;
                        // Even the 1e-12 length must count as a heading; the test further down
                        // expects one of about 1.4e-16 to be refused.
                        ASSERT_TRUE(game::StepHeading(current, dirX, dirZ, t, kReach, step));
                        const Quaternion exact = ExactTurn(current, dirX, dirZ, t);
                        ASSERT_EQ(step.rotation.x, 0.0f);
                        ASSERT_EQ(step.rotation.z, 0.0f);
                        worstTurn =
                            std::fmax(worstTurn, std::fmax(std::fabs(step.rotation.y - exact.y),
                                                           std::fabs(step.rotation.w - exact.w)));
                        const Vector3 forward = exact.Forward() * kReach;
                        ASSERT_EQ(step.forwardReach.y, 0.0f);
                        worstForward = std::fmax(
                            worstForward, std::fmax(std::fabs(step.forwardReach.x - forward.x),
                                                    std::fabs(step.forwardReach.z - forward.z)));
                    }
    EXPECT_LT(worstTurn, 1e-6f) << "components of the turn, q and -q kept apart";
    // forwardReach is the turned forward axis times kReach, so the tolerance shrinks with it, to
    // 3e-7.
    EXPECT_LT(worstForward, 1e-6f * kReach);
}

TEST(HeadingTurnTest, AgreesWithTheEnginesLerpAwayFromMinusZ) {
    for (int c = 0; c < 24; ++c)
        for (int h = 0; h < 24; ++h) {
            if (h == 12) continue;  // -Z itself, where the engine's formula loses digits
            // The 0.1 rad keeps current from ever pointing exactly opposite a heading on the
            // 15-degree grid, where neither way round is shorter and rounding would pick the sign.
            const Quaternion current = Quaternion::AngleAxis(c * 0.2618f + 0.1f, Vector3::Up());
            const Vector3 dir{std::sin(h * 0.2618f), 0, std::cos(h * 0.2618f)};
            game::HeadingTurn step;
            ASSERT_TRUE(game::StepHeading(current, dir.x, dir.z, 0.48f, 1.0f, step));
            const Quaternion lerp = Lerp(current, Quaternion::LookRotation(dir), 0.48f);
            EXPECT_NEAR(step.rotation.y, lerp.y, 1e-6f) << c << " " << h;
            EXPECT_NEAR(step.rotation.w, lerp.w, 1e-6f) << c << " " << h;
        }
}

TEST(HeadingTurnTest, NoHeadingIsLeftToTheGeneralOperations) {
    // The sevens are markers: a refused call must leave the caller's step as it was.
    game::HeadingTurn step{{0, 7, 0, 7}, {7, 7, 7}};
    for (const Vector3 dir : {Vector3{0, 0, 0}, Vector3{1e-16f, 0, -1e-16f}, Vector3{NAN, 0, 1}})
        EXPECT_FALSE(game::StepHeading(Quaternion::Identity(), dir.x, dir.z, 0.5f, 1.0f, step));
    EXPECT_EQ(step.rotation.y, 7.0f) << "untouched";
}

// The walk against the textbook step on world values, one link after the other from the
// head: the behaviour it stands in for (with the exact turn about +Y, so that headings near
// -Z do not measure the engine's LookRotation instead).
class ChainStepTest : public ArenaFixture {
  protected:
    struct Placement {
        Vector3 position;
        Quaternion rotation;
        Vector3 scale;
    };

    static std::vector<Placement> Save(game::Snake& snake) {
        std::vector<Placement> saved;
        for (const auto& piece : snake.snakePieces)
            saved.push_back({piece->LocalPosition(), piece->LocalRotation(), piece->LocalScale()});
        return saved;
    }
    // World values, because one segment hangs below another and its local ones are relative to
    // that parent. Scale stays local, since that is what the step sets.
    static std::vector<Placement> SaveWorld(game::Snake& snake) {
        std::vector<Placement> saved;
        for (const auto& piece : snake.snakePieces)
            saved.push_back({piece->Position(), piece->Rotation(), piece->LocalScale()});
        return saved;
    }
    // Writes local values, so the segments must have the same parents as when they were saved.
    static void Restore(game::Snake& snake, const std::vector<Placement>& saved) {
        for (size_t k = 0; k < saved.size(); ++k) {
            snake.snakePieces[k]->SetLocalPosition(saved[k].position);
            snake.snakePieces[k]->SetLocalRotation(saved[k].rotation);
            snake.snakePieces[k]->SetLocalScale(saved[k].scale);
        }
    }
    // Runs from front to back, so each link follows the one ahead where this same step has already
    // put it. The head, entry 0, is only read.
    static void StepByTheBook(game::Snake& snake, float follow, float turn) {
        const float s = snake.referenceScale;
        for (size_t k = 1; k < snake.snakePieces.size(); ++k) {
            const Transform& ahead = *snake.snakePieces[k - 1];
            Transform& t = *snake.snakePieces[k];
            t.SetLocalScale({s, s, s});
            // With s = 1 and the segment ahead at the origin facing +Z, the target is z = -0.2. A
            // link at z = -1 with follow 0.5 moves to -0.6 and then turns towards +Z.
            const Vector3 target = ahead.Position() - ahead.Forward() * 0.2f * s;
            const Vector3 position = t.Position();
            // The link keeps its own height, so chains retain their depth order and dir.y comes
            // out as 0.
            const Vector3 level{target.x, position.y, target.z};
            const Vector3 moved = position + (level - position) * follow;
            t.SetPosition(moved);
            const Vector3 dir = level - moved;
            if (dir == Vector3::Zero()) continue;
            const Quaternion r = t.Rotation();
            // ExactTurn reads only y and w, so it fits only turns purely about +Y; a tilted
            // segment takes the engine's Lerp. ExactTurn does not clamp its factor, hence Clamp01.
            t.SetRotation(r.x == 0 && r.z == 0 && dir.y == 0
                              ? ExactTurn(r, dir.x, dir.z, Clamp01(turn))
                              : Lerp(r, Quaternion::LookRotation(dir), turn));
        }
    }
};

TEST_F(ChainStepTest, WalkMatchesTheWorldStepOnAMixedChain) {
    game::Snake& bot = Spawn(450, false, {3, 0, -2});
    Frames(1);
    bot.aiModule->direction = {0.02f, 0, -1};  // turn round, to headings near -Z
    Frames(89);
    ASSERT_EQ(bot.snakePieces.size(), 18u);
    // A tilted segment and one hung below the segment in front of it leave the plane walk,
    // which must take up again behind them; a scale off by less than Vector3's == notices
    // must still be put right.
    Transform& tilted = *bot.snakePieces[5];
    tilted.SetLocalRotation(Quaternion::AngleAxis(0.3f, Vector3::Right()) * tilted.LocalRotation());
    bot.snakePieces[9]->SetParent(bot.snakePieces[8].Get());
    const Vector3 offScale = bot.snakePieces[12]->LocalScale() + Vector3{1e-6f, 0, 0};
    bot.snakePieces[12]->SetLocalScale(offScale);

    game::SnakeHead& head = *bot.SnakeHead;
    // Saved after the tilt, the re-parenting and the scale change, so both runs start from the
    // same disturbed chain.
    const std::vector<Placement> before = Save(bot);
    head.ControlPieces();
    const std::vector<Placement> walked = SaveWorld(bot);
    Restore(bot, before);
    // These factors must match what ControlPieces uses. No frame runs between the two steps, so
    // deltaTime is the same for both.
    StepByTheBook(bot, head.MOVlerpTime,
                  bot.rotatingSpeed * engine.GetTime().deltaTime * 10.0f * bot.rotatingSpeed);
    const std::vector<Placement> book = SaveWorld(bot);

    const float s = bot.referenceScale;
    for (size_t k = 1; k < book.size(); ++k) {
        EXPECT_NEAR(walked[k].position.x, book[k].position.x, 1e-5f) << "segment " << k;
        EXPECT_NEAR(walked[k].position.y, book[k].position.y, 1e-5f) << "segment " << k;
        EXPECT_NEAR(walked[k].position.z, book[k].position.z, 1e-5f) << "segment " << k;
        EXPECT_LT(Angle(walked[k].rotation, book[k].rotation), 1e-4f) << "segment " << k;
        // Compared by component, since Vector3's == would let the 1e-6 error on segment 12 pass.
        EXPECT_TRUE(walked[k].scale.x == s && walked[k].scale.y == s && walked[k].scale.z == s)
            << "segment " << k << " exactly at the snake's scale";
    }
}

}  // namespace
