#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"

namespace platform {

/// Pins a widget over a point of the world, as a name tag over a character: the window keeps
/// the widget's laid-out size and centres it on where `target` appears on screen, raised by
/// `lift` world units times the target's scale towards the top of the screen (world +Z in the
/// top-down view). Without a live target, or without a camera, the widget is not drawn.
class WorldAnchor final : public ComponentOf<WorldAnchor> {
  public:
    const char* TypeName() const override { return "WorldAnchor"; }
    Ref<Transform> target;
    float lift = 1.0f;
};

}  // namespace platform
