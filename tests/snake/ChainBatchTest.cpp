#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/math/Quaternion.h"
#include "snake/ChainStep.h"
#include "support/ArenaFixture.h"

using namespace platform;
using testing_support::ArenaFixture;

namespace {

// Snakes of every kind of chain side by side: no links, one link, plain chains of different
// lengths, one whose links leave the plane walk midway, and one under a turned root, which
// takes the general operations throughout.
class ChainBatchTest : public ArenaFixture {
  protected:
    struct Placement {
        Vector3 position;
        Quaternion rotation;
        Vector3 scale;
    };

    void SetUp() override {
        ArenaFixture::SetUp();
        for (const int points : {25, 50, 450, 700, 300, 450, 500, 600, 650, 400, 550, 475, 525}) {
            game::Snake& snake = Spawn(points, false, {float(snakes.size()) * 7, 0, -3});
            snake.startingPoints = 0;
            snakes.push_back(&snake);
        }
        Frames(1);
        for (size_t i = 0; i < snakes.size(); ++i)
            snakes[i]->aiModule->direction = {i % 2 ? 0.7f : -0.4f, 0, -1};
        Frames(45);
        ASSERT_EQ(snakes[0]->Links().size(), 0u);
        ASSERT_EQ(snakes[1]->Links().size(), 1u);
        game::Snake& mixed = *snakes[5];
        Transform& tilted = *mixed.snakePieces[4];
        tilted.SetLocalRotation(Quaternion::AngleAxis(0.3f, Vector3::Right()) *
                                tilted.LocalRotation());
        mixed.snakePieces[9]->SetParent(mixed.snakePieces[8].Get());
        snakes[6]->transform().SetRotation(Quaternion::AngleAxis(0.5f, Vector3::Up()));
    }

    std::vector<Placement> Save() const {
        std::vector<Placement> saved;
        for (const game::Snake* snake : snakes)
            for (const auto& piece : snake->snakePieces)
                saved.push_back(
                    {piece->LocalPosition(), piece->LocalRotation(), piece->LocalScale()});
        return saved;
    }
    void Restore(const std::vector<Placement>& saved) {
        size_t k = 0;
        for (game::Snake* snake : snakes)
            for (const auto& piece : snake->snakePieces) {
                piece->SetLocalPosition(saved[k].position);
                piece->SetLocalRotation(saved[k].rotation);
                piece->SetLocalScale(saved[k].scale);
                ++k;
            }
    }
    // Bit for bit, so that a -0 for a 0 or a last-place difference shows.
    static bool Same(const std::vector<Placement>& a, const std::vector<Placement>& b) {
        return a.size() == b.size() &&
               std::memcmp(a.data(), b.data(), a.size() * sizeof(a[0])) == 0;
    }
    std::vector<game::ChainInputs> TakeAll() {
        std::vector<game::ChainInputs> inputs;
        for (game::Snake* snake : snakes)
            inputs.push_back(
                game::TakeChainInputs(*snake->SnakeHead, *snake, engine.GetTime().deltaTime));
        return inputs;
    }

    std::vector<game::Snake*> snakes;
};

TEST_F(ChainBatchTest, SideBySideEveryChainComesOutAsSteppedAloneFromWhereItsHeadStood) {
    const std::vector<Placement> start = Save();
    for (game::Snake* snake : snakes)
        snake->SnakeHead->ControlPieces();
    const std::vector<Placement> alone = Save();
    ASSERT_FALSE(Same(start, alone));

    for (const size_t group : {1u, 2u, 3u, 4u, 8u, 16u}) {
        Restore(start);
        const std::vector<game::ChainInputs> inputs = TakeAll();
        // The heads move on after their tick; the bodies must follow where they stood.
        for (game::Snake* snake : snakes) {
            Transform& head = snake->SnakeHead->transform();
            head.SetLocalPosition(head.LocalPosition() + Vector3{1.5f, 0, 2.5f});
            head.SetLocalRotation(Quaternion::AngleAxis(2.0f, Vector3::Up()));
        }
        game::StepChains(inputs, group);
        std::vector<Placement> batched = Save();
        for (size_t s = 0, k = 0; s < snakes.size(); k += snakes[s++]->snakePieces.size())
            batched[k] = start[k];  // the heads, moved on purpose
        EXPECT_TRUE(Same(alone, batched)) << group << " side by side";
    }
}

// The bodies of whole chains are stepped on the snakes' own arrays; with those let go, the same
// chains are stepped on the segments' transforms, the walk the arrays stand in for, one link
// after the other. Every side-by-side walk, on either, must agree with it bit for bit, on the
// plane and off it (a tilted segment, a rolled one, one at a height or a place that is not a
// number, one at a scale a hair off).
TEST_F(ChainBatchTest, OnTheirBodiesChainsComeOutAsOnTheirTransformsBitForBit) {
    Transform& tilted = *snakes[4]->snakePieces[3];
    tilted.SetLocalRotation(Quaternion::AngleAxis(0.3f, Vector3::Right()) * tilted.LocalRotation());
    // Rolled about its forward axis alone: a turn whose x is 0 and z is not.
    snakes[8]->snakePieces[5]->SetLocalRotation(Quaternion::AngleAxis(0.2f, Vector3::Forward()));
    Transform& lost = *snakes[3]->snakePieces[20];
    lost.SetLocalPosition({lost.LocalPosition().x, NAN, lost.LocalPosition().z});
    Transform& off = *snakes[2]->snakePieces[7];
    off.SetLocalScale(off.LocalScale() + Vector3{1e-6f, 0, 0});
    // A turn whose x is -0, which the plane walk takes but a body's poses do not hold; and one
    // at a place that is not a number, which the general rule takes on the body, and the ones
    // behind it after it.
    Transform& negative = *snakes[9]->snakePieces[4];
    const Quaternion turn = negative.LocalRotation();
    negative.SetLocalRotation({-0.0f, turn.y, 0, turn.w});
    Transform& nowhere = *snakes[7]->snakePieces[6];
    nowhere.SetLocalPosition({NAN, nowhere.LocalPosition().y, nowhere.LocalPosition().z});
    std::vector<std::vector<Transform*>> bodies;
    size_t whole = 0, onPlane = 0;
    for (game::Snake* snake : snakes) {
        const auto& links = snake->Links();
        whole += snake->StepsOnBody(links.data(), links.size()) ? 1 : 0;
        onPlane += snake->StepsOnBody(links.data(), links.size()) && snake->Body().OnPlane();
        bodies.emplace_back();
        for (const game::Snake::Link& link : links)
            bodies.back().push_back(link.transform);
    }
    // All but the mixed one, whose re-parented segment and its parent left the body (the
    // turned one is stepped on its transforms for its root's sake).
    ASSERT_EQ(whole, snakes.size() - 1);
    // Of those, the tilted, rolled, lost and negative ones are stepped on their transforms.
    ASSERT_EQ(onPlane, whole - 4);
    const std::vector<Placement> start = Save();

    for (game::Snake* snake : snakes)
        snake->Body().Clear();
    game::StepChains(TakeAll(), 1);
    const std::vector<Placement> onTransforms = Save();
    ASSERT_FALSE(Same(start, onTransforms));

    // Side by side (in the vector unit's lanes, four at a time, and quads beside a few lanes
    // on the scalar walk), first still on the transforms, then on the bodies again.
    for (const bool onBodies : {false, true})
        for (const size_t group : {1u, 2u, 3u, 4u, 5u, 8u, 12u, 16u}) {
            Restore(start);
            for (size_t s = 0; s < snakes.size() && onBodies; ++s)
                snakes[s]->Body().Assign(snakes[s]->transform(), bodies[s]);
            game::StepChains(TakeAll(), group);
            EXPECT_TRUE(Same(onTransforms, Save()))
                << group << " side by side on " << (onBodies ? "bodies" : "transforms");
        }
}

// More bodies than lanes: each lane takes a new body as its own ends, lanes idle beside the
// others once the bodies run out, and the bodies left are gathered into fewer quads. Rounds the
// lanes leave to the scalar walk fall all over those seams: one segment of every body stands
// already where it aims (at rest, it keeps its heading, where the lanes' arithmetic would give
// none), each at a different depth, the first of its body in some (taken midway by a lane) and
// late in the longest body (stepped while the other lanes idle). Every grouping agrees with the
// scalar walk bit for bit.
TEST_F(ChainBatchTest, BodiesTakenInTurnByTheLanesComeOutAsOnTheScalarWalk) {
    const size_t second = snakes.size();
    for (const int points :
         {80, 30, 5000, 120, 260, 40, 60, 200, 350, 150, 20, 500, 400, 300, 250}) {
        game::Snake& snake = Spawn(points, false, {float(snakes.size()) * 7, 0, 9});
        snake.startingPoints = 0;
        snakes.push_back(&snake);
    }
    Frames(1);
    for (size_t i = second; i < snakes.size(); ++i)
        snakes[i]->aiModule->direction = {0.3f, 0, 1};
    Frames(120);
    game::Snake& longest = *snakes[second + 2];
    // Stepped on its body (not the mixed snake, nor the one under a turned root).
    auto onBody = [](game::Snake& snake) {
        const auto& links = snake.Links();
        return !links.empty() && snake.StepsOnBody(links.data(), links.size()) &&
               snake.Body().OnPlane() && snake.transform().LocalRotation().y == 0;
    };
    size_t onBodies = 0, nextLongest = 0;
    for (game::Snake* snake : snakes) {
        onBodies += onBody(*snake);
        if (snake != &longest) nextLongest = std::max(nextLongest, snake->Links().size());
    }
    ASSERT_GT(onBodies, 16u);
    ASSERT_GT(longest.Links().size(), 2 * nextLongest + 12);

    // Where each chosen segment aims once the one in front has moved.
    std::vector<Placement> start = Save();
    game::StepChains(TakeAll(), 1);
    std::vector<Transform*> atRest;
    std::vector<Vector3> aims;
    for (size_t i = 0; i < snakes.size(); ++i) {
        if (!onBody(*snakes[i])) continue;
        const auto& links = snakes[i]->Links();
        const size_t k = snakes[i] == &longest ? links.size() - 12 : (5 * i + 1) % links.size();
        const Transform& front =
            k == 0 ? snakes[i]->SnakeHead->transform() : *links[k - 1].transform;
        atRest.push_back(links[k].transform);
        aims.push_back(front.LocalPosition() - front.LocalRotation() * Vector3::Forward() *
                                                   (0.2f * snakes[i]->referenceScale));
    }
    Restore(start);
    for (size_t k = 0; k < atRest.size(); ++k)
        atRest[k]->SetLocalPosition({aims[k].x, atRest[k]->LocalPosition().y, aims[k].z});
    start = Save();
    std::vector<Quaternion> turns;
    for (const Transform* t : atRest)
        turns.push_back(t->LocalRotation());

    game::StepChains(TakeAll(), 1);
    const std::vector<Placement> scalar = Save();
    for (size_t k = 0; k < atRest.size(); ++k) {
        EXPECT_EQ(atRest[k]->LocalRotation().y, turns[k].y) << "at rest " << k;
        EXPECT_EQ(atRest[k]->LocalRotation().w, turns[k].w) << "at rest " << k;
    }
    for (const size_t group : {4u, 5u, 8u, 12u, 16u}) {
        Restore(start);
        game::StepChains(TakeAll(), group);
        EXPECT_TRUE(Same(scalar, Save())) << group << " side by side";
    }
}

// Destroys, deactivates or breaks snakes in its tick, after every head has handed its body
// over and before the batch steps them.
class Saboteur : public ComponentOf<Saboteur> {
  public:
    const char* TypeName() const override { return "Saboteur"; }
    std::vector<game::Snake*> destroy, deactivate;
    Transform* destroySegment = nullptr;
    void FrameTick() override {
        for (game::Snake* snake : destroy)
            GetScene().Destroy(snake->gameObject());
        for (game::Snake* snake : deactivate)
            snake->gameObject().SetActive(false);
        if (destroySegment) GetScene().Destroy(destroySegment->gameObject());
    }
};

TEST_F(ChainBatchTest, ASnakeGoneOrInactiveByTheBatchIsSkippedAndLostSegmentsAreLeftOut) {
    Saboteur& saboteur = scene().CreateObject("Saboteur").AddComponent<Saboteur>();
    Frames(1);
    game::Snake& gone = *snakes[2];
    game::Snake& inactive = *snakes[3];
    game::Snake& broken = *snakes[4];
    game::Snake& intact = *snakes[1];
    saboteur.destroy = {&gone};
    saboteur.deactivate = {&inactive};
    saboteur.destroySegment = broken.snakePieces[5].Get();
    std::vector<Vector3> inactiveBefore, brokenBefore;
    for (const auto& piece : inactive.snakePieces)
        inactiveBefore.push_back(piece->LocalPosition());
    for (const auto& piece : broken.snakePieces)
        brokenBefore.push_back(piece->LocalPosition());
    const Vector3 intactBefore = intact.snakePieces[1]->LocalPosition();

    Frames(1);
    for (size_t k = 1; k < inactive.snakePieces.size(); ++k)
        EXPECT_EQ(inactive.snakePieces[k]->LocalPosition(), inactiveBefore[k]) << "segment " << k;
    for (size_t k = 1; k < broken.snakePieces.size(); ++k) {
        if (k == 5) continue;
        // The segment behind the lost one has nothing to follow and stays.
        EXPECT_EQ(broken.snakePieces[k]->LocalPosition() == brokenBefore[k], k == 6)
            << "segment " << k;
    }
    EXPECT_FALSE(intact.snakePieces[1]->LocalPosition() == intactBefore);
}

}  // namespace
