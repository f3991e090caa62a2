#pragma once

#include <string>

#include "platform/math/Color.h"
#include "platform/math/Vector2.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Scene.h"

namespace platform {

/// A picture lying flat on the arena's X-Z plane at its object's position, turned with the
/// object's heading and scaled with its world scale. The camera looks down along -Y, so among
/// sprites of one `sortingOrder` the higher one (greater y) is drawn on top.
class SpriteRenderer final : public ComponentOf<SpriteRenderer> {
  public:
    const char* TypeName() const override { return "SpriteRenderer"; }

    /// Name of the picture ("snake/segment", "food/3", "face/7"); the front end knows them.
    std::string sprite;
    /// Multiplies the picture; alpha 0 is invisible.
    Color color{1, 1, 1, 1};
    /// Width (along the object's right axis) and length (along its forward axis) in world
    /// units at scale 1.
    Vector2 size{1, 1};
    /// Layers: higher orders are drawn after lower ones, whatever their height.
    int sortingOrder = 0;
    bool drawn = true;
};

/// The view onto the arena: orthographic, looking straight down from its object's position.
class Camera final : public ComponentOf<Camera> {
  public:
    const char* TypeName() const override { return "Camera"; }

    /// Half the visible height, in world units.
    float orthographicSize = 20;
    Color backgroundColor{0.08f, 0.09f, 0.12f, 1};

    /// The main camera of `scene`: the first camera created there that is still alive.
    static Camera* Main(const Scene& scene) { return scene.MainCamera().Get(); }
    void Created() override {
        Scene& scene = GetScene();
        if (!scene.mainCamera_.Get()) scene.mainCamera_ = this;
    }
};

}  // namespace platform
