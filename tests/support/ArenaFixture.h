#pragma once

#include "arena/AI.h"
#include "arena/Food.h"
#include "arena/FoodManager.h"
#include "arena/Population.h"
#include "economy/ColorTemplate.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/Engine.h"
#include "scene/SnakeTemplates.h"
#include "snake/Piece.h"
#include "snake/Snake.h"
#include "snake/SnakeHead.h"
#include "support/EngineFixture.h"

namespace testing_support {

/// A bare arena: a camera at the centre, a population of no bots (for the arena's radius and
/// the replacements), a food manager with no initial field, one palette of three colours, and
/// snakes made from the game's bot template.
class ArenaFixture : public EngineFixture {
  protected:
    explicit ArenaFixture(platform::ads::SimulatedAdsConfig adsConfig = {})
        : EngineFixture(adsConfig) {}

    static constexpr platform::Color kA{1, 0, 0, 1}, kB{0, 1, 0, 1}, kC{0, 0, 1, 1};

    void SetUp() override {
        game::Snake::player = nullptr;
        Load([this](platform::Scene& s) {
            camera = &s.CreateObject("Main Camera").AddComponent<platform::Camera>();
            camera->transform().SetPosition({0, 10, 0});
            population = &s.CreateObject("Population").AddComponent<game::Population>();
            population->spawnCircleLenght = 1000;
            population->small = population->medium = population->big = 0;
            population->snakePrefab = &scene::BotTemplate();
            food = &s.CreateObject("FoodManager").AddComponent<game::FoodManager>();
            food->foodQuantity = 0;
            food->foodPrefab = &scene::FoodTemplate();
            s.CreateObject("Palette").AddComponent<game::ColorTemplate>().colors = {kA, kB, kC};
        });
    }

    /// A snake at `position`, heading +Z, started by the next frame.
    game::Snake& Spawn(int points, bool player, platform::Vector3 position = {}) {
        platform::GameObject& root =
            scene().Instantiate(scene::BotTemplate(), position, platform::Quaternion::Identity());
        auto& snake = *root.GetComponent<game::Snake>();
        snake.points = points;
        snake.speed = 5;  // the component's default, which the tests' figures assume
        snake.SnakeHead->IsPlayer = player;
        return snake;
    }
    static platform::Transform& Head(game::Snake& s) { return s.SnakeHead->transform(); }
    size_t Count(const char* typeName) {
        size_t n = 0;
        for (const auto& o : scene().Objects())
            if (o->IsLive())
                for (const auto& c : o->Components())
                    if (std::string_view(c->TypeName()) == typeName) ++n;
        return n;
    }
    std::vector<game::Food*> Foods() { return scene().FindAll<game::Food>(); }
    std::vector<game::Snake*> Bots() {
        std::vector<game::Snake*> bots;
        for (auto* s : scene().FindAll<game::Snake>())
            if (!s->isPlayer) bots.push_back(s);
        return bots;
    }

    platform::Camera* camera = nullptr;
    game::Population* population = nullptr;
    game::FoodManager* food = nullptr;
    static platform::Vector3 HeadPosition(game::Snake& s) { return Head(s).Position(); }
};

}  // namespace testing_support
