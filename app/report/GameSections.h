#pragma once

namespace app {

/// Registers the game's parts of a snapshot (player, preferences, labels, panels).
/// With `foodItems`, every food item's position and value is listed too.
void RegisterGameReportSections(bool foodItems = false);

}  // namespace app
