#pragma once

#include "arena/AI.h"
#include "arena/Population.h"
#include "economy/ColorTemplate.h"
#include "platform/scene/Engine.h"
#include "scene/SnakeTemplates.h"
#include "snake/Piece.h"
#include "snake/Snake.h"
#include "snake/SnakeHead.h"
#include "support/EngineFixture.h"

namespace testing_support {

/// A bare arena: a population (for the arena's radius), one palette of three colours, and
/// snakes made from the game's bot template.
class ArenaFixture : public EngineFixture {
protected:
    static constexpr platform::Color kA{1, 0, 0, 1}, kB{0, 1, 0, 1}, kC{0, 0, 1, 1};

    void SetUp() override {
        game::Snake::player = nullptr;
        Load([](platform::Scene& s) {
            s.CreateObject("Population").AddComponent<game::Population>().spawnCircleLenght = 1000;
            s.CreateObject("Palette").AddComponent<game::ColorTemplate>().colors = {kA, kB, kC};
        });
    }

    /// A snake at `position`, heading +Z, started by the next frame.
    game::Snake& Spawn(int points, bool player, platform::Vector3 position = {}) {
        platform::GameObject& root = scene().Instantiate(scene::BotTemplate(), position,
                                                         platform::Quaternion::Identity());
        auto& snake = *root.GetComponent<game::Snake>();
        snake.points = points;
        snake.SnakeHead->IsPlayer = player;
        return snake;
    }
    static platform::Transform& Head(game::Snake& s) { return s.SnakeHead->transform(); }
    static platform::Vector3 HeadPosition(game::Snake& s) { return Head(s).Position(); }
};

}  // namespace testing_support
