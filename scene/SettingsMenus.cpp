#include "scene/SettingsMenus.h"

#include <array>

#include "flow/AssignPlayerNickname.h"
#include "flow/Manage.h"
#include "flow/OutboundLinks.h"
#include "platform/ui/WorldAnchor.h"
#include "scene/UiBuilder.h"
#include "snake/SnakeHead.h"

namespace scene {
namespace {

using game::MainMenuGUI;
using game::Manage;
using platform::Color;
using platform::GameObject;

// The addresses the links open: our own pages. The store page of this game is the prefix
// followed by the package identifier that the running application reports.
constexpr const char* kMoreGamesUrl =
    "https://snakearena.example/store/developer?id=Snake%20Arena%20Studio&hl=en";
constexpr const char* kStorePagePrefix = "https://snakearena.example/store/app?id=";
constexpr const char* kAndroidStoreUrl =
    "https://snakearena.example/store/app?id=com.snakearena.game";
constexpr const char* kIosStoreUrl = "https://snakearena.example/ios/snake-arena";
constexpr const char* kShareUrl = "https://snakearena.example/play";

// The nickname: at most this many characters, and its tag this far above the head's centre
// (world units at the head's scale: clear of the head and its eyes).
constexpr int kNicknameLimit = 14;
constexpr float kSettingsWidth = 1160;  // the settings card
constexpr float kSettingsHeight = 800;
constexpr float kSettingsMargin = 30;
constexpr float kNicknameLift = 1.05f;
// Upright (a window taller than wide) the card is narrow and tall, one column: the sound's
// options, then the difficulty's, then the three links, each row placed from the card's top.
constexpr float kUprightSettingsWidth = 820;
constexpr float kUprightSettingsHeight = 1260;
constexpr float kUprightRowWidth = 600;
constexpr float kUprightRowStep = 94;
constexpr float kUprightTitleY = 85;
constexpr float kUprightSoundY = 190;       // the heading; its options below it
constexpr float kUprightDifficultyY = 470;  // the same
constexpr float kUprightLinksY = 960;       // the first link; the others below it
constexpr float kUprightLinkStep = 108;

const Color kPanel = Color::FromHex(0x1C2438, 0.94f);
const Color kCard = Color::FromHex(0x1C2438);  // a card over a dimmed screen hides what is under it
const Color kRow = Color::FromHex(0x2A3552);
const Color kDim = Color::FromHex(0x05070C, 0.6f);
const Color kPlay = Color::FromHex(0x2FB344);
const Color kBlue = Color::FromHex(0x339AF0);
const Color kMuted = Color::FromHex(0x495057);
const Color kClose = Color::FromHex(0xE03131);
const Color kCaption = Color::FromHex(0xADB5BD);
const Color kTick = Color::FromHex(0x51CF66);
const Color kWhite{1, 1, 1, 1};

GameObject& Widget(platform::Scene& s, const std::string& name, GameObject& parent, const Box& box,
                   bool active = true) {
    GameObject& o = s.CreateObject(name, &parent.transform(), active);
    auto& layout = o.AddComponent<platform::RectLayout>();
    layout.anchorMin = box.anchorMin;
    layout.anchorMax = box.anchorMax;
    layout.offsetMin = box.offsetMin;
    layout.offsetMax = box.offsetMax;
    return o;
}

platform::Image& Picture(platform::Scene& s, const std::string& name, GameObject& parent,
                         const Box& box, const char* sprite, Color color, bool active = true) {
    auto& image = Widget(s, name, parent, box, active).AddComponent<platform::Image>();
    image.sprite = sprite;
    image.color = color;
    return image;
}

// A round control showing only an icon.
GameObject& IconButton(platform::Scene& s, const std::string& name, GameObject& parent,
                       const Box& box, Color color, const char* icon, platform::Binding onClick,
                       bool active = true) {
    GameObject& o = Widget(s, name, parent, box, active);
    auto& image = o.AddComponent<platform::Image>();
    image.color = color;
    image.cornerRadius = (box.offsetMax.y - box.offsetMin.y) / 2;
    o.AddComponent<platform::Button>().onClick = std::move(onClick);
    // The icon fills the middle 60% of the control.
    Picture(s, name + " Icon", o, {{0.2f, 0.2f}, {0.8f, 0.8f}, {0, 0}, {0, 0}}, icon, kWhite);
    return o;
}

// A pill with an icon at its left and a caption beside it.
void IconPill(platform::Scene& s, const std::string& name, GameObject& parent, const Box& box,
              Color color, const char* icon, const char* caption, platform::Binding onClick) {
    GameObject& o = Widget(s, name, parent, box);
    auto& image = o.AddComponent<platform::Image>();
    image.color = color;
    image.cornerRadius = (box.offsetMax.y - box.offsetMin.y) / 2;
    o.AddComponent<platform::Button>().onClick = std::move(onClick);
    Picture(s, name + " Icon", o, {{0, 0.5f}, {0, 0.5f}, {22, -28}, {78, 28}}, icon, kWhite);
    MakeLabel(s, name + " Caption", o, {{0, 0}, {1, 1}, {84, 0}, {-24, 0}}, caption, 40, kWhite,
              true);
}

// One option of the settings panel: the whole row is the control; its tick and its empty
// box sit on top of each other at the row's left, and `Manage` shows one of them.
void OptionRow(platform::Scene& s, Manage& manage, int option, GameObject& card, const Box& box,
               const Box& upright, const char* caption, platform::Binding onClick) {
    GameObject& row = Widget(s, std::string(caption) + " Option", card, box);
    PlaceUpright(row, upright);
    auto& image = row.AddComponent<platform::Image>();
    image.color = kRow;
    image.cornerRadius = 20;
    row.AddComponent<platform::Button>().onClick = std::move(onClick);
    const Box marker{{0, 0.5f}, {0, 0.5f}, {18, -30}, {78, 30}};
    auto& box0 = Picture(s, std::string(caption) + " Box", row, marker, "ui/box", kCaption);
    auto& tick = Picture(s, std::string(caption) + " Check", row, marker, "ui/tick", kTick, false);
    auto& label = MakeLabel(s, std::string(caption) + " Caption", row,
                            {{0, 0}, {1, 1}, {100, 0}, {-16, 0}}, caption, 42, kWhite);
    label.align = platform::TextAlign::Left;
    manage.Checks[size_t(option)] = &tick.gameObject();
    manage.Boxes[size_t(option)] = &box0.gameObject();
}

/// A box `width` × `height` centred across the card, its centre `fromTop` below the card's top.
Box FromTop(float fromTop, float width, float height) {
    return Centered(0.5f, 1, width, height, 0, -fromTop);
}

// One of the settings panel's three links along its foot (upright: `uprightY` from the
// card's top, one under the other), with a smaller caption than a menu's main controls.
void LinkButton(platform::Scene& s, const std::string& name, GameObject& card, float x,
                float uprightY, const char* caption, Color color, platform::Binding onClick) {
    platform::Button& button =
        MakeButton(s, name, card, Centered(x, 0.1f, 320, 88), caption, color, std::move(onClick));
    PlaceUpright(button.gameObject(), FromTop(uprightY, kUprightRowWidth, 88));
    for (platform::Transform* child : button.transform().Children())
        if (auto* label = child->gameObject().GetComponent<platform::Label>()) label->fontSize = 36;
}

GameObject& AddSettingsPanel(platform::Scene& s, Manage& manage) {
    GameObject& canvas = MakeCanvas(s, "SettingsCanvas", 30, true);
    // The card and a margin round it stay whole in a portrait or a very wide window.
    auto& area = *canvas.GetComponent<platform::Canvas>();
    area.keepWidth = kSettingsWidth + 2 * kSettingsMargin;
    area.keepHeight = kSettingsHeight + 2 * kSettingsMargin;
    area.portraitKeepWidth = kUprightSettingsWidth + 2 * kSettingsMargin;
    area.portraitKeepHeight = kUprightSettingsHeight + 2 * kSettingsMargin;
    GameObject& menu = MakePanel(s, "SettingsMenu", canvas, Fill(), kDim, false, 0);
    GameObject& card = MakePanel(s, "SettingsPanel", menu,
                                 Centered(0.5f, 0.5f, kSettingsWidth, kSettingsHeight), kCard);
    PlaceUpright(card, Centered(0.5f, 0.5f, kUprightSettingsWidth, kUprightSettingsHeight));
    PlaceUpright(MakeLabel(s, "SettingsTitle", card, Centered(0.5f, 0.9f, 800, 110), "SETTINGS", 86,
                           kWhite, true)
                     .gameObject(),
                 FromTop(kUprightTitleY, 500, 110));
    // The close control keeps its corner either way.
    IconButton(s, "SettingsCloseButton", card, {{1, 1}, {1, 1}, {-118, -118}, {-28, -28}}, kClose,
               "ui/close", BIND_OPERATION(manage, Manage, SettingsClose));

    PlaceUpright(MakeLabel(s, "SoundHeading", card, Centered(0.265f, 0.77f, 460, 70), "SOUND", 44,
                           kCaption, true)
                     .gameObject(),
                 FromTop(kUprightSoundY, 460, 70));
    PlaceUpright(MakeLabel(s, "DifficultyHeading", card, Centered(0.735f, 0.77f, 460, 70),
                           "DIFFICULTY", 44, kCaption, true)
                     .gameObject(),
                 FromTop(kUprightDifficultyY, 460, 70));
    manage.Checks.resize(Manage::kOptionCount);
    manage.Boxes.resize(Manage::kOptionCount);
    auto left = [](int i) { return Centered(0.265f, 0.655f - 0.118f * float(i), 470, 82); };
    auto right = [](int i) { return Centered(0.735f, 0.655f - 0.118f * float(i), 470, 82); };
    auto under = [](float heading, int i) {
        return FromTop(heading + kUprightRowStep * float(i + 1), kUprightRowWidth, 82);
    };
    OptionRow(s, manage, Manage::kSoundOn, card, left(0), under(kUprightSoundY, 0), "Sound on",
              BIND_OPERATION(manage, Manage, AudioOn));
    OptionRow(s, manage, Manage::kSoundOff, card, left(1), under(kUprightSoundY, 1), "Sound off",
              BIND_OPERATION(manage, Manage, AudioOff));
    OptionRow(s, manage, Manage::kNormal, card, right(0), under(kUprightDifficultyY, 0), "Normal",
              BIND_OPERATION(manage, Manage, GameModeNormal));
    OptionRow(s, manage, Manage::kMedium, card, right(1), under(kUprightDifficultyY, 1), "Medium",
              BIND_OPERATION(manage, Manage, GameModeMedium));
    OptionRow(s, manage, Manage::kHard, card, right(2), under(kUprightDifficultyY, 2), "Hard",
              BIND_OPERATION(manage, Manage, GameModeHard));
    OptionRow(s, manage, Manage::kInsane, card, right(3), under(kUprightDifficultyY, 3), "Insane",
              BIND_OPERATION(manage, Manage, GameModeInsane));

    LinkButton(s, "MoreGamesButton", card, 0.2f, kUprightLinksY, "MORE GAMES", kBlue,
               BIND_OPERATION(manage, Manage, MoreGames));
    LinkButton(s, "RateUsButton", card, 0.5f, kUprightLinksY + kUprightLinkStep, "RATE US", kPlay,
               BIND_OPERATION(manage, Manage, RateUs));
    LinkButton(s, "PrivacyPolicyButton", card, 0.8f, kUprightLinksY + 2 * kUprightLinkStep,
               "PRIVACY", kMuted, BIND_OPERATION(manage, Manage, PrivacyPolicy));
    return menu;
}

// The pause control beside the length display, and the paused state: the resume control in
// its place over a dimmed, frozen match, with the way to the settings and home.
void AddPause(platform::Scene& s, const Menus& menus, Manage& manage) {
    GameObject& canvas = *menus.inGameCanvas;
    const Box beside{{0, 1}, {0, 1}, {490, -110}, {570, -30}};
    manage.PauseBtn = &IconButton(s, "PauseButton", canvas, beside, kPanel, "ui/pause",
                                  BIND_OPERATION(manage, Manage, PauseButton));

    GameObject& paused = MakePanel(s, "PausedPanel", canvas, Fill(), kDim, false, 0);
    IconButton(s, "ResumeButton", paused, beside, kPlay, "ui/play",
               BIND_OPERATION(manage, Manage, ResumeButton));
    GameObject& card = MakePanel(s, "PauseCard", paused, Centered(0.5f, 0.5f, 760, 640), kCard);
    MakeLabel(s, "PausedTitle", card, Centered(0.5f, 0.85f, 700, 130), "PAUSED", 100, kWhite, true);
    MakeButton(s, "ResumeWideButton", card, Centered(0.5f, 0.6f, 520, 120), "RESUME", kPlay,
               BIND_OPERATION(manage, Manage, ResumeButton))
        .keyRole = platform::KeyRole::Main;
    MakeButton(s, "PauseSettingsButton", card, Centered(0.5f, 0.38f, 520, 110), "SETTINGS", kBlue,
               BIND_OPERATION(manage, Manage, SettingsButton));
    MakeButton(s, "HomeButton", card, Centered(0.5f, 0.17f, 520, 110), "HOME", kMuted,
               BIND_OPERATION(manage, Manage, HomeButton));
    manage.ResumeBtn = &paused;
}

void AddMainMenuControls(platform::Scene& s, const Menus& menus, Manage& manage,
                         game::AssignPlayerNickname& nickname) {
    GameObject& canvas = *menus.mainMenuCanvas;
    IconButton(s, "MenuSettingsButton", canvas, {{0, 1}, {0, 1}, {30, -140}, {140, -30}}, kPanel,
               "ui/gear", BIND_OPERATION(manage, Manage, SettingsButton));

    GameObject& field = Widget(s, "NicknameField", canvas, Centered(0.5f, 0.485f, 640, 100));
    auto& back = field.AddComponent<platform::Image>();
    back.color = Color::FromHex(0x0E1422, 0.85f);
    back.cornerRadius = 24;
    auto& input = field.AddComponent<platform::InputField>();
    input.placeholder = "Type your nickname";
    input.fontSize = 46;
    input.characterLimit = kNicknameLimit;
    nickname.playerNick = &input;

    auto& gui = s.CreateObject("MainMenuGUI").AddComponent<game::MainMenuGUI>();
    IconPill(s, "RateButton", canvas, {{0, 0}, {0, 0}, {30, 30}, {270, 126}}, kPanel, "ui/star",
             "RATE", BIND_OPERATION(gui, MainMenuGUI, OnRateButtonClick));
    IconPill(s, "ShareButton", canvas, {{0, 0}, {0, 0}, {290, 30}, {550, 126}}, kPanel, "ui/share",
             "SHARE", BIND_OPERATION(gui, MainMenuGUI, OnShareButtonClick));
}

// The player's nickname as a tag that rides above the head, drawn under the in-game controls.
void AddNicknameLabel(platform::Scene& s, const Menus& menus, game::Snake& player,
                      game::AssignPlayerNickname& nickname) {
    platform::Label& label = MakeLabel(s, "NicknameLabel", *menus.inGameCanvas,
                                       Centered(0.5f, 0.5f, 640, 64), "", 40, kWhite, true);
    auto& anchor = label.gameObject().AddComponent<platform::WorldAnchor>();
    if (game::SnakeHead* head = player.SnakeHead.Get()) anchor.target = &head->transform();
    anchor.lift = kNicknameLift;
    nickname.textMesh = &label;
}

}  // namespace

game::Manage& AddPauseAndSettings(platform::Scene& s, const Menus& menus, game::Snake& player) {
    GameObject& managers = s.CreateObject("SettingsManagers");
    auto& manage = managers.AddComponent<Manage>();
    manage.moreGamesUrl = kMoreGamesUrl;
    manage.storePagePrefix = kStorePagePrefix;
    auto& rate = managers.AddComponent<game::RateManager>();
    rate.androidAppStoreUrl = kAndroidStoreUrl;
    rate.iOSAppStoreUrl = kIosStoreUrl;
    managers.AddComponent<game::ShareManager>().shareURL = kShareUrl;
    auto& nickname = managers.AddComponent<game::AssignPlayerNickname>();

    // The in-game displays that the paused state hides: the length pill and the controls.
    manage.LengthText = &menus.inGameLengthText->transform().Parent()->gameObject();
    manage.JoyStick = menus.inGameJoystickCanvas;

    AddNicknameLabel(s, menus, player, nickname);
    AddPause(s, menus, manage);
    AddMainMenuControls(s, menus, manage, nickname);
    manage.SettingsMenu = &AddSettingsPanel(s, manage);
    return manage;
}

}  // namespace scene
