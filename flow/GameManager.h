#pragma once

#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Widgets.h"

namespace game {

/// Moves the player between the main menu, the match and the game-over panel, and writes
/// the player's length into the two length labels in every frame of a match.
class GameManager : public platform::ComponentOf<GameManager> {
  public:
    const char* TypeName() const override { return "GameManager"; }

    static platform::Ref<GameManager> instance;
    platform::Ref<platform::GameObject> playerSnake;
    platform::Ref<platform::GameObject> mainMenuCanvas;
    platform::Ref<platform::GameObject> InGameCanvas;
    platform::Ref<platform::GameObject> InGameJoystickCanvas;
    platform::Ref<platform::GameObject> gameOverCanvas;
    platform::Ref<platform::Label> InGameLenghtText;
    platform::Ref<platform::Label> GameOverLenghtText;
    /// Captions, taken from the labels as the scene saved them, so numbers never pile up.
    std::string inGameLTString;
    std::string GameOverLTstring;

    void Created() override;
    void BeforeFirstFrame() override;
    void FrameTick() override;

    void OnPlayButton();
    void OnGameOver_Event();
    void OnGameOverPlayButton();
};

/// An empty component of the scene.
class GameplayManager : public platform::ComponentOf<GameplayManager> {
  public:
    const char* TypeName() const override { return "GameplayManager"; }
};

}  // namespace game
