#pragma once

#include "flow/GameManager.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Widgets.h"
#include "snake/SnakeHead.h"

namespace scene {

/// The death menu's panels, shown over the frozen match by the player's head.
struct DeathMenu {
    platform::GameObject* bg = nullptr;
    platform::GameObject* dieRewardMenu = nullptr;
    platform::GameObject* gotRewardMenu = nullptr;
    platform::Button* endGame = nullptr;
    platform::Button* rewardDontDie = nullptr;
    platform::Button* continueButton = nullptr;
};

/// Every panel of the scene, as its builder made them.
struct Menus {
    platform::GameObject* mainMenuCanvas = nullptr;
    platform::GameObject* inGameCanvas = nullptr;
    platform::GameObject* inGameJoystickCanvas = nullptr;
    platform::GameObject* gameOverCanvas = nullptr;
    platform::GameObject* gameOverPanel = nullptr;
    platform::Label* inGameLengthText = nullptr;
    platform::Label* gameOverLengthText = nullptr;
    platform::Button* play = nullptr;
    platform::Button* playAgain = nullptr;
    DeathMenu death;
};

/// Builds the panels in their saved state: the main menu shown, everything else hidden.
Menus AddMenus(platform::Scene& s);
/// Binds the match-flow controls once the manager exists.
void BindMenus(const Menus& menus, game::GameManager& manager);
/// Binds the death menu's controls to the player's head.
void BindDeathMenu(const DeathMenu& menu, game::SnakeHead& head);

}  // namespace scene
