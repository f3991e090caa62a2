/*
 * Drives one player snake and a camera manager through whole frames and reads the camera's size
 * and place in between. The stages share one scene and must run in this order: follow, freeze,
 * lose the player.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "snake/CameraManager.h"
#include "support/ArenaFixture.h"

using namespace platform;
using testing_support::ArenaFixture;

namespace {

class CameraTest : public ArenaFixture {};

TEST_F(CameraTest, CameraFollowsAndZoomsWithThePlayerButNotWhileFrozen) {
    game::Snake& player = Spawn(450, true, {30, 0, 0});
    auto& manager = camera->gameObject().AddComponent<game::CameraManager>();
    manager.playerSnake = &player;
    camera->orthographicSize = 8;
    Frames(1);
    EXPECT_EQ(manager.startOrtographic, 8.0f);
    EXPECT_EQ(application.TargetFrameRate(), 60);
    Frames(600);
    // The 8 is the size the manager stored on its first frame; at a referenceScale of 0.5 this
    // would expect 13.
    EXPECT_NEAR(camera->orthographicSize, 8 + 10 * player.referenceScale, 1e-4f);
    const Vector3 head = HeadPosition(player);
    const Vector3 cam = camera->transform().Position();
    EXPECT_NEAR(cam.y, 10, 1e-5f) << "the height never changes";
    EXPECT_LT(std::hypot(cam.x - head.x, cam.z - head.z), 2.0f) << "close behind the head";
    engine.SetTimeScale(0);
    Frames(2);
    const Vector3 frozen = camera->transform().Position();
    Frames(30);
    EXPECT_EQ(camera->transform().Position(), frozen);
    engine.SetTimeScale(1);
    scene().Destroy(player.gameObject());
    Frames(1);
    // Taken a frame after the destroy, so movement within that frame does not count as drift.
    const Vector3 after = camera->transform().Position();
    Frames(30);
    EXPECT_EQ(camera->transform().Position(), after) << "no player: the camera stays";
}

}  // namespace
