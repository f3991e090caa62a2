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

    /// Points of a bot, both ends included.
    struct PointRange {
        int least;
        int most;
    };
    // Tuning, at the values of the population's rules; the scene may set others.
    PointRange smallPoints{250, 999};
    PointRange mediumPoints{2500, 3999};
    PointRange bigPoints{6500, 12499};

    void Created() override { instance = this; }
    void BeforeFirstFrame() override { SpawnPopulation(); }

    void SpawnPopulation();
    /// One new bot with these points at a random place of the arena.
    void SpawnSnake(int points);
};

}  // namespace game
