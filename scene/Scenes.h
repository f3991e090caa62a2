#pragma once

#include "platform/scene/Engine.h"

namespace scene {

/// Index of the one scene the game has: the arena with its menus.
inline constexpr int kArenaScene = 0;

/// Makes the game's scenes known to the engine (they are loaded by index).
void RegisterScenes(platform::Engine& engine);

}  // namespace scene
