#pragma once

#include "flow/Manage.h"
#include "platform/scene/Scene.h"
#include "scene/Menus.h"
#include "snake/Snake.h"

namespace scene {

/// The pause control and its paused state, the settings panel with its six options, the
/// main menu's settings, nickname, rate and share controls, the nickname label over the
/// player's head, and the components behind them (`Manage`, `AssignPlayerNickname`,
/// `MainMenuGUI`, `RateManager`, `ShareManager`) with their addresses.
/// The in-game coin display that pause hides is the shop's; the caller sets `CoinsText`.
game::Manage& AddPauseAndSettings(platform::Scene& s, const Menus& menus, game::Snake& player);

}  // namespace scene
