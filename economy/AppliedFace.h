#pragma once

#include <string>
#include <vector>

#include "platform/scene/Component.h"

namespace game {

/// Puts the face applied in the shop onto the sprite of its own object (the player's head).
class AppliedFace : public platform::ComponentOf<AppliedFace> {
  public:
    const char* TypeName() const override { return "AppliedFace"; }

    /// The twenty faces: entry k - 1 is face k, in the shop's order.
    std::vector<std::string> AppliedSkin;

    void BeforeFirstFrame() override;
};

}  // namespace game
