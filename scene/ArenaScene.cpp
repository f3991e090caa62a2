// The arena scene as the game saves it: which objects exist, how they are placed, and the
// tuning values of their components.
#include <cmath>
#include "arena/FoodManager.h"
#include "arena/Population.h"
#include "economy/AppliedFace.h"
#include "economy/ColorTemplate.h"
#include "flow/GameManager.h"

#include "platform/physics/TriggerWorld.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Tags.h"
#include "platform/scene/TriggerVolume.h"
#include "scene/Menus.h"
#include "scene/RewardedVideo.h"
#include "scene/Scenes.h"
#include "scene/SettingsMenus.h"
#include "scene/ShopMenus.h"
#include "scene/SnakeTemplates.h"
#include "scene/Tuning.h"
#include "snake/CameraManager.h"
#include "snake/Snake.h"
#include "snake/SnakeHead.h"

namespace scene {
namespace {

using platform::Color;
using platform::GameObject;
using platform::Scene;

void AddPalettes(Scene& s) {
    GameObject& palettes = s.CreateObject("Palettes");
    auto add = [&](const char* name, std::initializer_list<uint32_t> hex) {
        auto& p = s.CreateObject(name, &palettes.transform()).AddComponent<game::ColorTemplate>();
        for (uint32_t c : hex)
            p.colors.push_back(Color::FromHex(c));
    };
    // Sunset, Lagoon, Candy and Glacier repeat their second colour as the fourth, so a pattern
    // that cycles through the list runs there and back: red, orange, yellow, orange, then red
    // again.
    add("Sunset", {0xFF6B6B, 0xFF922B, 0xFFD43B, 0xFF922B});
    add("Lagoon", {0x339AF0, 0x22B8CF, 0x63E6BE, 0x22B8CF});
    add("Candy", {0xF783AC, 0xDA77F2, 0x9775FA, 0xDA77F2});
    add("Meadow", {0x40C057, 0x94D82D, 0xFCC419});
    add("Ember", {0xE03131, 0xF76707, 0xFAB005});
    add("Glacier", {0xE7F5FF, 0x74C0FC, 0x4C6EF5, 0x74C0FC});
    add("Zebra", {0xF1F3F5, 0x343A40, 0xF1F3F5, 0x868E96});
}

// Needs the death menu's panels to exist already, because the head keeps pointers to them.
GameObject& AddPlayerSnake(Scene& s, const DeathMenu& deathMenu) {
    // Saved inactive at the arena's centre: the play control activates it.
    GameObject& root = s.CreateObject("PlayerSnake", nullptr, /*active=*/false);
    auto& snake = root.AddComponent<game::Snake>();
    snake.speed = tuning::kPlayerSpeed;
    snake.snakePartPrefab = &PlayerSnakePartTemplate();

    GameObject& head = s.CreateObject("Head", &root.transform());
    game::SnakeHead& snakeHead = DressHead(head, snake, tuning::kPlayerLayer);
    auto& face = head.AddComponent<game::AppliedFace>();
    // Names run from "face/1" to "face/20" while the list counts from 0, so index 0 holds
    // "face/1".
    for (int k = 1; k <= 20; ++k)
        face.AppliedSkin.push_back("face/" + std::to_string(k));
    snakeHead.IsPlayer = true;
    snakeHead.BG = deathMenu.bg;
    snakeHead.DieRewardMenu = deathMenu.dieRewardMenu;
    snakeHead.GotRewardMenu = deathMenu.gotRewardMenu;
    return root;
}

void BuildArena(Scene& s, const SceneOptions& options) {
    // A zero or negative scale counts as 1, which keeps the square root below valid and the bot
    // counts from vanishing.
    const float k = options.arenaScale > 0 ? options.arenaScale : 1.0f;
    GameObject& camera = s.CreateObject("Main Camera");
    camera.transform().SetPosition({0, tuning::kCameraHeight, 0});
    camera.AddComponent<platform::Camera>().orthographicSize = tuning::kCameraStartSize;
    auto& cameraManager = camera.AddComponent<game::CameraManager>();

    GameObject& floor = s.CreateObject("Arena");
    auto& floorSprite = floor.AddComponent<platform::SpriteRenderer>();
    floorSprite.sprite = "arena/floor";
    floorSprite.sortingOrder = tuning::kFloorLayer;
    // One unit below the origin's height, since the camera looks from above along y.
    floor.transform().SetPosition({0, -1, 0});

    AddPalettes(s);
    AddAdsCaller(s);

    auto& population = s.CreateObject("Population").AddComponent<game::Population>();
    // The default tuning keeps the population's own radius; the shipped arena is the bots' range.
    const float radius =
        (options.defaultTuning ? population.spawnCircleLenght : tuning::kArenaRadius) *
        std::sqrt(k);
    // The radius grows with the square root of the scale and the counts with the scale itself, so
    // crowding stays the same: scale 4 doubles the radius, which gives four times the area for
    // four times the bots.
    population.spawnCircleLenght = radius;
    // The sprite's side is the circle's diameter, so the floor just encloses the spawn circle.
    floorSprite.size = {2 * radius, 2 * radius};
    population.snakePrefab = options.defaultTuning ? &DefaultTuningBotTemplate() : &BotTemplate();
    // Replaces only the small group's count, and must come before the scaling below, or the scale
    // would be lost for that group.
    if (!options.defaultTuning) population.small = tuning::kSmallBots;
    // Rounds to the nearest whole bot, halves away from zero: 10 bots at scale 0.25 give 2.5, so
    // 3. A small enough scale can round a group down to 0.
    population.small = int(std::lround(population.small * k));
    population.medium = int(std::lround(population.medium * k));
    population.big = int(std::lround(population.big * k));

    auto& food = s.CreateObject("FoodManager").AddComponent<game::FoodManager>();
    food.foodPrefab = &FoodTemplate();
    food.foodQuantity = int(std::lround(food.foodQuantity * k));

    // The menus come before the shop, the player and the settings, which all take panels from
    // them.
    const Menus menus = AddMenus(s);
    game::SkinManager& shop = AddShop(s, menus);
    GameObject& player = AddPlayerSnake(s, menus.death);
    game::Snake& playerSnake = *player.GetComponent<game::Snake>();
    // The camera's object was made first, but its snake can only be linked now that the player
    // exists.
    cameraManager.playerSnake = &playerSnake;
    // Dereferences the snake's head, so AddPlayerSnake must have dressed it by now. The nickname
    // tag made in the next call anchors to the same head.
    BindDeathMenu(menus.death, *playerSnake.SnakeHead);
    game::Manage& manage = AddPauseAndSettings(s, menus, playerSnake);
    // Pause hides the whole coin pill, not just its number.
    manage.CoinsText = &shop.InGameCoins->transform().Parent()->gameObject();

    GameObject& managers = s.CreateObject("GameManager");
    auto& gm = managers.AddComponent<game::GameManager>();
    // The manager gets the player's root object, which is still inactive at this point, rather
    // than its Snake component.
    gm.playerSnake = &player;
    gm.mainMenuCanvas = menus.mainMenuCanvas;
    gm.InGameCanvas = menus.inGameCanvas;
    gm.InGameJoystickCanvas = menus.inGameJoystickCanvas;
    gm.gameOverCanvas = menus.gameOverCanvas;
    gm.InGameLenghtText = menus.inGameLengthText;
    gm.GameOverLenghtText = menus.gameOverLengthText;
    managers.AddComponent<game::GameplayManager>();
    // The play and play-again buttons were built with empty bindings, because the manager they
    // call did not exist yet; until this line a press has no operation to run.
    BindMenus(menus, gm);
}

}  // namespace

void RegisterScenes(platform::Engine& engine, SceneOptions options) {
    engine.Physics().SetCellSpan(tuning::kPhysicsCellSpan);
    // The options are captured by value because the builder runs after this function has returned,
    // when the parameter is gone. Each build of the scene therefore starts from the same choices.
    engine.RegisterScene(kArenaScene, "Arena", [options](Scene& s) { BuildArena(s, options); });
}

}  // namespace scene
