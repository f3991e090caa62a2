#pragma once

#include <vector>

#include "platform/math/Color.h"
#include "platform/scene/Component.h"

namespace game {

/// A palette: the colours a snake's body segments cycle through, entry 0 first.
class ColorTemplate : public platform::ComponentOf<ColorTemplate> {
  public:
    const char* TypeName() const override { return "ColorTemplate"; }
    std::vector<platform::Color> colors;
};

}  // namespace game
