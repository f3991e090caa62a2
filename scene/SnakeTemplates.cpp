/*
 * Builds the object trees that snakes, their body segments and food are made from, with pictures,
 * trigger volumes and game components already linked to one another. The public accessors build
 * their template on first use, hold it in a function-local static and return the same object from
 * then on. A bot is put together from the root down: the snake component first, then the head,
 * then the sensor with the mind, because the later parts store references to the earlier ones.
 * Volumes find each other through two masks: `kinds` says what a volume is, `listensTo` what it
 * reacts to.
 */
#include "scene/SnakeTemplates.h"

#include <memory>

#include "arena/AI.h"
#include "arena/Food.h"
#include "platform/math/Color.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/Tags.h"
#include "platform/scene/TriggerVolume.h"
#include "scene/Tuning.h"
#include "snake/Piece.h"
#include "snake/Snake.h"
#include "snake/SnakeHead.h"

namespace scene {

namespace {
std::unique_ptr<platform::Template> MakeSnakePart(const char* name, int layer) {
    auto t = std::make_unique<platform::Template>(name);
    platform::GameObject& root = t->Root();
    root.tag = std::string(platform::tags::kSnake);
    auto& sprite = root.AddComponent<platform::SpriteRenderer>();
    sprite.sprite = "snake/segment";
    sprite.size = {tuning::kSegmentDiameter, tuning::kSegmentDiameter};
    sprite.sortingOrder = layer;
    auto& volume = root.AddComponent<platform::TriggerVolume>(tuning::kSegmentRadius);
    // Neighbouring segments rest 0.2 scale units apart but have a radius of 0.7, so volumes within
    // one body overlap all the time; those contacts must not count.
    volume.ignoresOwnHierarchy = true;
    volume.kinds = platform::kinds::kSnakePart;
    auto& piece = root.AddComponent<game::Piece>();
    piece.spriteRenderer = &sprite;
    return t;
}
// `shippedSpeed` false leaves the snake's speed at the component's own default.
std::unique_ptr<platform::Template> MakeBot(bool shippedSpeed) {
    auto t = std::make_unique<platform::Template>("Bot");
    platform::GameObject& root = t->Root();
    auto& snake = root.AddComponent<game::Snake>();
    if (shippedSpeed) snake.speed = tuning::kBotSpeed;
    // A pointer to a static, not an owned copy. Asking for it here also completes the segment
    // template before the bot's own static, so it is destroyed after the bot template.
    snake.snakePartPrefab = &SnakePartTemplate();

    platform::GameObject& head = t->AddChild(root, "Head");
    // Needs the snake component to exist already, since head and snake are linked here.
    game::SnakeHead& snakeHead = DressHead(head, snake, tuning::kBotLayer);

    // The mind rides on the head; its sensor is not tagged, so no head ever dies on it.
    platform::GameObject& mind = t->AddChild(head, "Sensor");
    auto& sensor = mind.AddComponent<platform::TriggerVolume>(tuning::kSensorRadius);
    // At radius 7 the sensor covers the bot's own head and front segments, which it would
    // otherwise report as snakes to flee from.
    sensor.ignoresOwnHierarchy = true;
    // It flees from snakes and chases food.
    sensor.kinds = platform::kinds::kSensor;
    // Heads carry `kSnakePart` as well, so this mask covers whole snakes.
    sensor.listensTo = platform::kinds::kSnakePart | platform::kinds::kFood;
    // Food is only news to it when it comes in sight; while it stays, only snakes are.
    sensor.staysFrom = platform::kinds::kSnakePart;
    auto& ai = mind.AddComponent<game::AI>();
    snake.aiModule = &ai;
    snakeHead.aimodule = &ai;
    return t;
}

std::unique_ptr<platform::Template> MakeFood() {
    auto t = std::make_unique<platform::Template>("Food");
    platform::GameObject& root = t->Root();
    root.tag = std::string(platform::tags::kFood);
    // Eaten by a head or a segment; food lying beside food is nothing to it.
    auto& volume = root.AddComponent<platform::TriggerVolume>(tuning::kFoodRadius);
    volume.kinds = platform::kinds::kFood;
    volume.listensTo = platform::kinds::kSnakePart;
    auto& food = root.AddComponent<game::Food>();
    platform::GameObject& picture = t->AddChild(root, "Picture");
    auto& sprite = picture.AddComponent<platform::SpriteRenderer>();
    sprite.sprite = "food/1";
    // The volume's diameter: 0.3 units unscaled, so 0.9 wide with a radius of 0.45 at scale 3.
    sprite.size = {2 * tuning::kFoodRadius, 2 * tuning::kFoodRadius};
    sprite.sortingOrder = tuning::kFoodLayer;
    auto& pictures = picture.AddComponent<game::ManageFoodSprite>();
    std::vector<std::string> names;
    for (int i = 1; i <= 15; ++i)
        names.push_back("food/" + std::to_string(i));
    pictures.Foodies = platform::SharedList<std::string>(std::move(names));
    food.spriteRenderer = &sprite;
    return t;
}

}  // namespace

game::SnakeHead& DressHead(platform::GameObject& head, game::Snake& snake, int layer) {
    head.tag = std::string(platform::tags::kSnakeHead);
    auto& sprite = head.AddComponent<platform::SpriteRenderer>();
    sprite.sprite = "snake/head";
    sprite.color = tuning::kHeadColor;
    sprite.size = {tuning::kHeadDiameter, tuning::kHeadDiameter};
    sprite.sortingOrder = layer;
    // Dies on another snake; the food and sensors it meets find it themselves.
    auto& volume = head.AddComponent<platform::TriggerVolume>(tuning::kHeadRadius);
    volume.ignoresOwnHierarchy = true;
    // Being a snake part itself, a head is noticed by other heads, by bot sensors and by food;
    // only its tag sets it apart from a segment.
    volume.kinds = platform::kinds::kSnakePart;
    volume.listensTo = platform::kinds::kSnakePart;
    auto& snakeHead = head.AddComponent<game::SnakeHead>();
    // `ControlPieces` reaches the body through this reference and does nothing while it is empty.
    snakeHead.snakeParameters = &snake;
    snake.SnakeHead = &snakeHead;
    return snakeHead;
}

const platform::Template& FoodTemplate() {
    static const std::unique_ptr<platform::Template> food = MakeFood();
    return *food;
}

const platform::Template& BotTemplate() {
    static const std::unique_ptr<platform::Template> bot = MakeBot(true);
    return *bot;
}

const platform::Template& DefaultTuningBotTemplate() {
    static const std::unique_ptr<platform::Template> bot = MakeBot(false);
    return *bot;
}

const platform::Template& SnakePartTemplate() {
    static const std::unique_ptr<platform::Template> part =
        MakeSnakePart("SnakePart", tuning::kBotLayer);
    return *part;
}

// A template of its own because the draw layer is stored in the sprite: 10 here against 0 for
// bots.
const platform::Template& PlayerSnakePartTemplate() {
    static const std::unique_ptr<platform::Template> part =
        MakeSnakePart("PlayerSnakePart", tuning::kPlayerLayer);
    return *part;
}

}  // namespace scene
