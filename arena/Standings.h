#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/math/Vector3.h"
#include "platform/scene/InstanceId.h"
#include "platform/scene/Scene.h"

namespace game {

/// One snake as the standings list it.
struct SnakeStanding {
    platform::InstanceId root;  // the snake's root object
    std::string name;           // "You" for the player, a made-up name for a bot
    int32_t points = 0;
    bool isPlayer = false;
    platform::Vector3 head;  // where its head is
};

/// The arena at a glance, read from the live scene: what the leaderboard, the minimap and the
/// highlight of the player's killer show. Reading it changes nothing in the scene.
struct Standings {
    /// The longest snakes, longest first, at most the count asked for; among equal lengths the
    /// player comes first, then the older snake.
    std::vector<SnakeStanding> leaders;
    /// Every live snake that is not dying, the player included.
    int snakes = 0;
    /// The player's place among them (1 is the longest); 0 without a live player.
    int playerRank = 0;
    SnakeStanding player;  // meaningful when playerRank > 0
    /// The arena's radius around the origin; 0 when the scene has no population.
    float arenaRadius = 0;
    /// The player's death menu (or the reward panel after it) is open.
    bool crashed = false;
    /// While `crashed`: where the player's head stopped, and the snake it ran into (a null id
    /// when that snake is gone or was never known).
    platform::Vector3 crashPoint;
    platform::InstanceId killer;
    std::string killerName;
    platform::Vector3 killerHead;
};

/// Reads the standings with the `count` longest snakes.
Standings ReadStandings(const platform::Scene& scene, size_t count = 10);

/// The name a bot goes by: made up from its root's id, so it stays the same for the bot's life.
std::string BotName(platform::InstanceId root);

}  // namespace game
