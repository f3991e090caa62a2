#pragma once

#include "platform/render/SpriteRenderer.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace game {

class Snake;

/// On the game camera: after all frame ticks it eases the camera towards the player's head
/// and widens the view as the player's snake grows. Also sets the target frame rate.
class CameraManager : public platform::ComponentOf<CameraManager> {
  public:
    const char* TypeName() const override { return "CameraManager"; }

    platform::Ref<Snake> playerSnake;
    platform::Ref<platform::Camera> cam;
    /// The view size the scene gave the camera (half the visible height, world units).
    float startOrtographic = 0;

    void BeforeFirstFrame() override;
    void LateTick() override;
    void Follow();
    void Zoom();
};

}  // namespace game
