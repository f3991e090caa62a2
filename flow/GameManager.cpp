/*
 * Play and game over switch whole canvases on and off, while playing again reloads the scene
 * instead of undoing those switches one by one. Created has to read the captions before FrameTick
 * first writes a number into the same labels.
 */
#include "flow/GameManager.h"

#include "platform/scene/Engine.h"
#include "snake/Snake.h"

namespace game {

platform::Ref<GameManager> GameManager::instance;

namespace {
void SetActive(const platform::Ref<platform::GameObject>& object, bool active) {
    if (platform::GameObject* o = object.Get()) o->SetActive(active);
}
}  // namespace

void GameManager::Created() {
    if (const platform::Label* label = InGameLenghtText.Get()) inGameLTString = label->text;
    if (const platform::Label* label = GameOverLenghtText.Get()) GameOverLTstring = label->text;
    instance = this;
}

void GameManager::BeforeFirstFrame() {
    GetEngine().SetTimeScale(1);
}

void GameManager::FrameTick() {
    // Without a live player the last length stays in both labels.
    if (!Snake::LivePlayer()) return;
    // The text is rebuilt from the caption each time: with "Length: ", 12 points give "Length: 12"
    // and the next tick "Length: 13".
    if (platform::Label* label = InGameLenghtText.Get())
        label->SetText(inGameLTString, Snake::LivePlayer()->points);
    if (platform::Label* label = GameOverLenghtText.Get())
        label->SetText(GameOverLTstring, Snake::LivePlayer()->points);
}

void GameManager::OnPlayButton() {
    SetActive(InGameJoystickCanvas, true);
    SetActive(mainMenuCanvas, false);
    SetActive(playerSnake, true);
    SetActive(InGameCanvas, true);
}

void GameManager::OnGameOver_Event() {
    SetActive(gameOverCanvas, true);
    SetActive(InGameJoystickCanvas, false);
    SetActive(InGameCanvas, false);
}

void GameManager::OnGameOverPlayButton() {
    GetEngine().ReloadCurrentScene();
}

}  // namespace game
