#pragma once

#include "economy/SkinManager.h"
#include "platform/scene/Scene.h"
#include "scene/Menus.h"

namespace scene {

/// The face shop and every coin display, built into the menus: the balance with its plus
/// control and the shop and quit controls on the main menu, the coin counter of a match, the
/// "Food Collected : " line of the game-over panel, the shop panel with its confirmation, its
/// notice and the two coin-video offers, and the manager that drives them, every control
/// bound. Panels are saved hidden.
game::SkinManager& AddShop(platform::Scene& s, const Menus& menus);

}  // namespace scene
