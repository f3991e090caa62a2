/*
 * Runs the game camera: at the start it caches the camera and its view size, then in late ticks,
 * while a player snake is set, it moves towards the head and sets the view size from the snake's
 * scale.
 */
#include "snake/CameraManager.h"

#include "platform/math/MathUtil.h"
#include "platform/scene/Engine.h"
#include "snake/Snake.h"
#include "snake/SnakeHead.h"

namespace game {

void CameraManager::BeforeFirstFrame() {
    GetEngine().Application().SetTargetFrameRate(60);
    cam = gameObject().GetComponent<platform::Camera>();
    if (const platform::Camera* c = cam.Get()) startOrtographic = c->orthographicSize;
}

void CameraManager::LateTick() {
    // An inactive snake still counts: before the match the camera settles on its spawn.
    if (!playerSnake) return;
    Follow();
    Zoom();
}

void CameraManager::Follow() {
    const game::SnakeHead* head = playerSnake->SnakeHead.Get();
    if (!head) return;
    const platform::Vector3 h = head->transform().Position();
    const platform::Vector3 p = transform().Position();
    // At 60 frames per second the share is about 0.083; the clamp keeps a frame longer than 0.2 s
    // from overshooting the head.
    const float t = platform::Clamp01(GetTime().deltaTime * 5);
    transform().SetPosition(p + (platform::Vector3{h.x, p.y, h.z} - p) * t);
}

void CameraManager::Zoom() {
    platform::Camera* c = cam.Get();
    if (!c) return;
    const float wanted = playerSnake->referenceScale * 0.5f * 20 + startOrtographic;
    // A share of 1 reaches the wanted size at once: scale 1.09 and a start of 24 give 34.9.
    c->orthographicSize = platform::Lerp(c->orthographicSize, wanted, 1);
}

}  // namespace game
