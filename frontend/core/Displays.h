#pragma once

#include <functional>
#include <string>
#include <vector>

#include "frontend/core/DrawList.h"
#include "platform/scene/InstanceId.h"
#include "platform/scene/Scene.h"

namespace frontend {

/// One line of the leaderboard.
struct LeaderRow {
    int rank = 0;  // 1 is the longest
    std::string name;
    int points = 0;
    bool player = false;
};

/// A snake on the minimap: where its head is, in world units.
struct MapSnake {
    float x = 0;
    float z = 0;
    bool player = false;
};

/// What the window shows on top of the scene, as the game reads it from the scene in every
/// frame (the window itself knows no game components): the leaderboard, the minimap, the
/// outline of the player's snake and, while the death menu is open, the crash.
struct ArenaDisplays {
    /// The root of the live player's snake; a null id outside a match (nothing is shown).
    platform::InstanceId player;
    std::vector<LeaderRow> leaders;  // longest first
    LeaderRow playerRow;             // the player's own place, also when below the leaders
    int snakes = 0;                  // how many there are to rank
    float arenaRadius = 0;           // world units around the origin
    float playerX = 0, playerZ = 0;  // the player's head
    std::vector<MapSnake> biggest;   // the leaders' heads
    /// The death menu is open: the crash point (the player's head), and the snake that the
    /// head ran into (a null id when it is gone) with its name and head.
    bool crashed = false;
    float crashX = 0, crashZ = 0;
    platform::InstanceId killer;
    std::string killerName;
    float killerX = 0, killerZ = 0;
};

/// Reads the displays from the live scene; the program's entry supplies it.
using DisplayReader = std::function<ArenaDisplays(const platform::Scene&)>;

/// Which displays the player has switched on (the outline and the crash always show).
struct DisplayToggles {
    bool leaderboard = true;
    bool minimap = true;
};

/// The canvas sort order the displays are drawn at: just under the scene's in-game panels
/// and the joystick (sort orders 6 and 5) and every menu, so the pause's dim and any panel that
/// opens cover them.
inline constexpr int kDisplaysLayer = 4;

/// Adds the displays to a list built by BuildDrawList: an outline under every sprite of the
/// player's snake, a red glow under the killer's and a ring on the crash point, and, as
/// ordinary widgets among the canvases at kDisplaysLayer, the leaderboard (top right) and the
/// minimap (top left, under the length display). They take no presses: what lies under them
/// (the joystick's area) still answers.
void AddDisplays(DrawList& list, const ArenaDisplays& displays, const DisplayToggles& toggles);

}  // namespace frontend
