#include "arena/Population.h"

#include "platform/random/Random.h"
#include "platform/scene/Engine.h"
#include "snake/Snake.h"
#include "snake/SnakeHead.h"

namespace game {

platform::Ref<Population> Population::instance;

void Population::SpawnPopulation() {
    for (int i = 0; i < small; ++i)
        SpawnSnake(GetRandom().Integer(250, 999));
    for (int i = 0; i < medium; ++i)
        SpawnSnake(GetRandom().Integer(2500, 3999));
    for (int i = 0; i < big; ++i)
        SpawnSnake(GetRandom().Integer(6500, 12499));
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
    const platform::Vector2 c = GetRandom().InsideUnitCircle() * spawnCircleLenght;
    bot.transform().SetPosition(bot.transform().Position() + platform::Vector3{c.x, 0, c.y});
}

}  // namespace game
