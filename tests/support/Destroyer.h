#pragma once

#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

namespace testing_support {

/// Destroys its list of objects in its next frame tick, in the order given, as aged food
/// destroys itself.
class Destroyer : public platform::ComponentOf<Destroyer> {
  public:
    const char* TypeName() const override { return "Destroyer"; }
    std::vector<platform::GameObject*> victims;
    void FrameTick() override {
        for (platform::GameObject* victim : victims)
            GetScene().Destroy(*victim);
        victims.clear();
    }
};

}  // namespace testing_support
