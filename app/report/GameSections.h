#pragma once

namespace app {

/// Registers the game's parts of a snapshot (player, preferences, labels, panels).
void RegisterGameReportSections();

}  // namespace app
