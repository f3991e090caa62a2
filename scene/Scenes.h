#pragma once

#include "platform/scene/Engine.h"

namespace scene {

/// Index of the one scene the game has: the arena with its menus.
inline constexpr int kArenaScene = 0;

/// Choices a player (or a benchmark) makes about the scene before it loads.
struct SceneOptions {
    /// K: K times the bots of every group and the food, an arena √K times as wide.
    float arenaScale = 1;
    /// The components' own defaults where the shipped scene sets tuning values of its own
    /// (listed in the README), so that the game can still be played and checked as the
    /// components describe it by default.
    bool defaultTuning = false;
};

/// Makes the game's scenes known to the engine (they are loaded by index).
void RegisterScenes(platform::Engine& engine, SceneOptions options = {});

}  // namespace scene
