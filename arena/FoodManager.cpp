/*
 * Creates food from one template, either scattered over the arena or at a position the caller
 * gives. The start takes the radius from Population first, because the initial field is placed
 * with it straight away.
 */
#include "arena/FoodManager.h"

#include "arena/Food.h"
#include "arena/Population.h"
#include "platform/random/Random.h"
#include "platform/scene/Engine.h"

namespace game {

platform::Ref<FoodManager> FoodManager::instance;

void FoodManager::BeforeFirstFrame() {
    // Without a population spawnRange keeps its own value; at the default 0 the whole field would
    // land on the origin.
    if (const Population* population = Population::instance.Get())
        spawnRange = population->spawnCircleLenght;
    SpawnAllFood();
}

void FoodManager::SpawnAllFood() {
    for (int i = 0; i < foodQuantity; ++i)
        SpawnFood(GetRandom().Real(staticFoodMinSize, staticFoodMaxSize), {}, true);
}

void FoodManager::SpawnFood(float power, const platform::Vector3& spawningPosition,
                            bool randomPosition) {
    const platform::Template* prefab = foodPrefab.Get();
    if (!prefab) return;
    platform::GameObject& food =
        GetScene().Instantiate(*prefab, {}, prefab->Root().transform().LocalRotation());
    if (Food* f = food.GetComponent<Food>()) f->SetSize(power);
    if (randomPosition)
        MoveTransformOnCircle(food.transform());
    else
        food.transform().SetPosition(spawningPosition);
    food.transform().SetParent(&transform());
}

void FoodManager::MoveTransformOnCircle(platform::Transform& foodTransform) {
    // Dropping y pulls a point inwards: with s.y = 0.6 it lands at 0.8 of spawnRange, never beyond
    // it.
    const platform::Vector3 s = GetRandom().OnUnitSphere();
    foodTransform.SetPosition({spawnRange * s.x, 0, spawnRange * s.z});
}

}  // namespace game
