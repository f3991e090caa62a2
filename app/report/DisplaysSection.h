#pragma once

#include "app/report/Snapshot.h"

namespace app {

/// What the window's displays show ("displays"): the leaderboard of the ten longest snakes
/// with the player's place, the minimap's arena edge and snakes, and, while the death menu is
/// open, the crash and the snake the player ran into.
void WriteDisplaysSection(const SnapshotContext& context, platform::JsonWriter& json);

/// Registers the section; it writes nothing unless `shown` (the runner's --report-displays).
void RegisterDisplaysSection(bool shown);

}  // namespace app
