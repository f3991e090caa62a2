#pragma once

#include "platform/scene/Component.h"

namespace game {

/// Previews face 1 before its first frame, so that the shop opens on it. Its first frame
/// decides when that happens, and the shop's "Face 1" must be active then: it sits in the shop
/// panel, which is saved hidden, so it first runs when the shop is opened.
class DefaultSkin : public platform::ComponentOf<DefaultSkin> {
  public:
    const char* TypeName() const override { return "DefaultSkin"; }
    void BeforeFirstFrame() override;
};

}  // namespace game
