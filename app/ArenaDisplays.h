#pragma once

#include "frontend/core/Displays.h"
#include "platform/scene/Scene.h"

namespace app {

/// The window's displays as the game's standings give them: the ten longest snakes, the
/// player's place, the arena's edge and, while the death menu is open, the crash and the
/// snake the player ran into. Any back end hands this to its window.
frontend::ArenaDisplays ReadArenaDisplays(const platform::Scene& scene);

}  // namespace app
