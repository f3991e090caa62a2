#pragma once

#include "platform/math/Vector3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Template.h"

namespace game {

/// The scene's one source of food: the initial field at load, and single items on request
/// (sprint pellets, the remains of dead snakes). Every item is a child of this object.
class FoodManager : public platform::ComponentOf<FoodManager> {
  public:
    const char* TypeName() const override { return "FoodManager"; }

    int foodQuantity = 1500;
    /// Radius of the initial field; taken from the arena's radius before the first frame.
    float spawnRange = 0;
    float staticFoodMinSize = 2.0f;
    float staticFoodMaxSize = 6.0f;
    static platform::Ref<FoodManager> instance;
    platform::Ref<const platform::Template> foodPrefab;

    void Created() override { instance = this; }
    void BeforeFirstFrame() override;

    void SpawnAllFood();
    void SpawnFood(float power, const platform::Vector3& spawningPosition, bool randomPosition);
    /// Somewhere in the arena, denser towards the rim: a point of the unit sphere flattened
    /// onto the plane.
    void MoveTransformOnCircle(platform::Transform& foodTransform);
};

}  // namespace game
