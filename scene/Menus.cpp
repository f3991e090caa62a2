#include "scene/Menus.h"

#include "scene/UiBuilder.h"

namespace scene {
namespace {

using platform::Color;
using platform::GameObject;

const Color kPanel = Color::FromHex(0x1C2438, 0.94f);
const Color kDim = Color::FromHex(0x05070C, 0.6f);
// Behind the death menu the crash stays readable: a light dim, and the card to one side.
const Color kCrashDim = Color::FromHex(0x05070C, 0.22f);
const Color kPlay = Color::FromHex(0x2FB344);
const Color kAccent = Color::FromHex(0xF59F00);
const Color kMuted = Color::FromHex(0x495057);
const Color kCaption = Color::FromHex(0xADB5BD);

void AddMainMenu(platform::Scene& s, Menus& m) {
    GameObject& canvas = MakeCanvas(s, "MainMenuCanvas", 10, true);
    // The menu's column (title, nickname, play, shop, the links below) needs this much height
    // to keep its controls apart; a lower window draws the menu smaller.
    canvas.GetComponent<platform::Canvas>()->keepHeight = 1000;
    MakePanel(s, "Backdrop", canvas, Fill(), Color::FromHex(0x05070C, 0.35f), true, 0);
    MakeLabel(s, "Title", canvas, Centered(0.5f, 0.72f, 1400, 200), "SNAKE ARENA", 150,
              Color::FromHex(0x8CE99A), true);
    MakeLabel(s, "Tagline", canvas, Centered(0.5f, 0.6f, 1400, 80),
              "Eat, grow, and make the others crash into you.", 44, kCaption);
    m.play =
        &MakeButton(s, "PlayButton", canvas, Centered(0.5f, 0.36f, 460, 140), "PLAY", kPlay, {});
    m.play->keyRole = platform::KeyRole::Main;
    m.mainMenuCanvas = &canvas;
}

void AddInGame(platform::Scene& s, Menus& m) {
    // Above the joystick's canvas, whose area is the whole left half: the pause control and
    // the length display there answer presses before the stick does.
    GameObject& canvas = MakeCanvas(s, "InGameCanvas", 6, false);
    GameObject& pill = MakePanel(s, "LengthPanel", canvas, {{0, 1}, {0, 1}, {30, -110}, {470, -30}},
                                 kPanel, true, 40);
    m.inGameLengthText =
        &MakeLabel(s, "InGameLengthText", pill, Fill(), "Length: ", 46, {1, 1, 1, 1}, true);
    m.inGameCanvas = &canvas;

    GameObject& controls = MakeCanvas(s, "InGameJoystickCanvas", 5, false);
    GameObject& stick = s.CreateObject("Joystick", &controls.transform());
    auto& stickArea = stick.AddComponent<platform::RectLayout>();
    stickArea.anchorMin = {0, 0};
    stickArea.anchorMax = {0.5f, 1};
    stickArea.offsetMin = stickArea.offsetMax = {0, 0};
    stick.AddComponent<platform::Joystick>();
    GameObject& sprint = s.CreateObject("SprintButton", &controls.transform());
    auto& sprintBox = sprint.AddComponent<platform::RectLayout>();
    sprintBox.anchorMin = sprintBox.anchorMax = {1, 0};
    sprintBox.offsetMin = {-300, 60};
    sprintBox.offsetMax = {-80, 280};
    auto& sprintImage = sprint.AddComponent<platform::Image>();
    sprintImage.color = kAccent.WithAlpha(0.75f);
    sprintImage.cornerRadius = 110;
    sprint.AddComponent<platform::HoldButton>().button = "Jump";
    MakeLabel(s, "SprintCaption", sprint, Fill(), "SPRINT", 40, {1, 1, 1, 1}, true);
    m.inGameJoystickCanvas = &controls;
}

void AddGameOver(platform::Scene& s, Menus& m) {
    GameObject& canvas = MakeCanvas(s, "GameOverCanvas", 15, false);
    MakePanel(s, "Dim", canvas, Fill(), kDim, true, 0);
    GameObject& card =
        MakePanel(s, "GameOverPanel", canvas, Centered(0.5f, 0.5f, 900, 620), kPanel);
    MakeLabel(s, "GameOverTitle", card, Centered(0.5f, 0.82f, 800, 140), "GAME OVER", 110,
              Color::FromHex(0xFF6B6B), true);
    m.gameOverLengthText = &MakeLabel(s, "GameOverLengthText", card, Centered(0.5f, 0.55f, 800, 90),
                                      "Your length: ", 60);
    m.playAgain = &MakeButton(s, "PlayAgainButton", card, Centered(0.5f, 0.2f, 520, 140),
                              "PLAY AGAIN", kPlay, {});
    m.playAgain->keyRole = platform::KeyRole::Main;
    m.gameOverCanvas = &canvas;
    m.gameOverPanel = &card;
}

// A card in the bottom left corner, clear of the middle of the screen where the camera holds
// the crash, in landscape and in portrait alike, and of the sprint control and the leaderboard
// on the right.
Box CornerCard(float width, float height) {
    constexpr float kInset = 30;
    return {{0, 0}, {0, 0}, {kInset, kInset}, {kInset + width, kInset + height}};
}

void AddDeathMenu(platform::Scene& s, Menus& m) {
    GameObject& canvas = MakeCanvas(s, "DeathCanvas", 20, true);
    // The card beside the sprint control, not over it, in a window held upright as well: the
    // canvas is drawn smaller where the window leaves less than the card, the control and a gap.
    canvas.GetComponent<platform::Canvas>()->keepWidth = 1180;
    DeathMenu& d = m.death;
    d.bg = &MakePanel(s, "BG", canvas, Fill(), kCrashDim, false, 0);
    d.dieRewardMenu = &MakePanel(s, "DieRewardMenu", canvas, CornerCard(760, 540), kPanel, false);
    MakeLabel(s, "CrashedTitle", *d.dieRewardMenu, Centered(0.5f, 0.82f, 700, 110), "YOU CRASHED!",
              88, Color::FromHex(0xFF6B6B), true);
    d.rewardDontDie =
        &MakeButton(s, "RewardDontDieButton", *d.dieRewardMenu, Centered(0.5f, 0.5f, 700, 120),
                    "WATCH A VIDEO TO CONTINUE", kAccent, {});
    d.rewardDontDie->keyRole = platform::KeyRole::Main;
    d.endGame = &MakeButton(s, "EndGameButton", *d.dieRewardMenu, Centered(0.5f, 0.2f, 480, 110),
                            "END GAME", kMuted, {});
    d.gotRewardMenu = &MakePanel(s, "GotRewardMenu", canvas, CornerCard(760, 420), kPanel, false);
    MakeLabel(s, "RewardTitle", *d.gotRewardMenu, Centered(0.5f, 0.75f, 700, 110),
              "YOU MAY CONTINUE", 76, Color::FromHex(0x8CE99A), true);
    d.continueButton = &MakeButton(s, "ContinueButton", *d.gotRewardMenu,
                                   Centered(0.5f, 0.28f, 480, 120), "CONTINUE", kPlay, {});
    d.continueButton->keyRole = platform::KeyRole::Main;
}

}  // namespace

Menus AddMenus(platform::Scene& s) {
    Menus m;
    AddMainMenu(s, m);
    AddInGame(s, m);
    AddGameOver(s, m);
    AddDeathMenu(s, m);
    return m;
}

void BindMenus(const Menus& menus, game::GameManager& manager) {
    using game::GameManager;
    menus.play->onClick = BIND_OPERATION(manager, GameManager, OnPlayButton);
    menus.playAgain->onClick = BIND_OPERATION(manager, GameManager, OnGameOverPlayButton);
}

}  // namespace scene

namespace scene {

void BindDeathMenu(const DeathMenu& menu, game::SnakeHead& head) {
    using game::SnakeHead;
    menu.endGame->onClick = BIND_OPERATION(head, SnakeHead, EndGameButton);
    menu.rewardDontDie->onClick = BIND_OPERATION(head, SnakeHead, RewardDontDieButton);
    menu.continueButton->onClick = BIND_OPERATION(head, SnakeHead, ContinueButton);
}

}  // namespace scene
