/*
 * Fills the arena with bots in three size groups, each bot drawing its points from its group's
 * range. SpawnSnake copies the template, marks the copy as a bot and then moves it to a random
 * spot.
 */
#include "arena/Population.h"

#include <utility>

#include "platform/random/Random.h"
#include "platform/scene/Engine.h"
#include "snake/Snake.h"
#include "snake/SnakeHead.h"

namespace game {

platform::Ref<Population> Population::instance;

void Population::SpawnPopulation() {
    // With the default counts this makes 20 + 10 + 5 = 35 bots.
    const std::pair<int, PointRange> groups[] = {
        {small, smallPoints}, {medium, mediumPoints}, {big, bigPoints}};
    for (const auto& [count, range] : groups)
        for (int i = 0; i < count; ++i)
            SpawnSnake(GetRandom().Integer(range.least, range.most));
}

void Population::SpawnSnake(int points) {
    const platform::Template* prefab = snakePrefab.Get();
    if (!prefab) return;
    const platform::Transform& t = prefab->Root().transform();
    platform::GameObject& bot =
        GetScene().Instantiate(*prefab, t.LocalPosition(), t.LocalRotation());
    if (Snake* snake = bot.GetComponent<Snake>()) {
        snake->points = points;
        if (game::SnakeHead* head = snake->SnakeHead.Get()) head->IsPlayer = false;
        snake->isPlayer = false;
    }
    // The disc's second coordinate becomes world Z, and the offset adds to the template's own
    // position, so its height is kept.
    const platform::Vector2 c = GetRandom().InsideUnitCircle() * spawnCircleLenght;
    bot.transform().SetPosition(bot.transform().Position() + platform::Vector3{c.x, 0, c.y});
}

}  // namespace game
