#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Template.h"

namespace game {

/// The bots of the arena, and the arena's radius.
class Population : public platform::ComponentOf<Population> {
  public:
    const char* TypeName() const override { return "Population"; }

    int small = 20;
    int medium = 10;
    static platform::Ref<Population> instance;
    int big = 5;
    /// Radius of the arena around the world origin, world units.
    float spawnCircleLenght = 1000.0f;
    platform::Ref<const platform::Template> snakePrefab;

    void Created() override { instance = this; }
    void BeforeFirstFrame() override { SpawnPopulation(); }

    void SpawnPopulation();
    /// One new bot with these points at a random place of the arena.
    void SpawnSnake(int points);
};

}  // namespace game
