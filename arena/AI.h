#pragma once

#include "platform/math/Vector3.h"
#include "platform/scene/Component.h"

namespace game {

/// A bot's mind, on an object that moves with its head and carries its sensor volume: the
/// heading the head turns toward and whether the bot wants to sprint.
class AI : public platform::ComponentOf<AI> {
public:
    const char* TypeName() const override { return "AI"; }

    /// World-space heading; only its direction matters; zero keeps the current heading.
    platform::Vector3 direction{};
    bool sprint = false;
};

}  // namespace game
