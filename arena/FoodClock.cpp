#include "arena/FoodClock.h"

#include "arena/Food.h"
#include "platform/scene/Engine.h"

namespace game {

FoodClock& FoodClock::Of(platform::Scene& scene) {
    return scene.Extension<FoodClock>();
}

bool FoodClock::Join(Food& food) {
    if (food.destruction || food.timerToDestroy < 0) return false;
    platform::Scene& scene = *food.gameObject().GetScene();
    const uint64_t frame = scene.GetEngine().GetTime().frameCount;
    if (groups_.empty() || groups_.back().frame != frame ||
        groups_.back().firstToBeActive != food.timerToBeActive ||
        groups_.back().firstToDestroy != food.timerToDestroy)
        groups_.push_back({frame,
                           food.timerToBeActive,
                           food.timerToDestroy,
                           food.timerToBeActive,
                           food.timerToDestroy,
                           {}});
    groups_.back().items.emplace_back(food);
    Schedule(scene);
    return true;
}

void FoodClock::Schedule(platform::Scene& scene) {
    scene.BeforeFrameTicks(this, [this, &scene] { Tick(scene); });
}

void FoodClock::Tick(platform::Scene& scene) {
    const float delta = scene.GetEngine().GetTime().deltaTime;
    // The rule of Food::FrameTick, once per group.
    std::erase_if(groups_, [delta, &scene](Group& g) {
        if (g.timerToDestroy - delta <= 0) {
            // The removal countdown runs out in this frame's tick: each item takes over from
            // the values it would hold now and ticks itself. A group may hold a whole field
            // of food scattered over memory: each item's id, then the item are asked for a
            // few items ahead of its turn (the clock knows the scene, so the item's object is
            // not loaded).
            const size_t n = g.items.size();
            for (size_t i = 0; i < n; ++i) {
                if (i + 16 < n) platform::Object::PrefetchSlot(g.items[i + 16].Id());
                if (i + 8 < n)
                    if (const Food* ahead = g.items[i + 8].Get()) {
                        __builtin_prefetch(ahead, 1);
                        __builtin_prefetch(reinterpret_cast<const char*>(ahead) + 64, 1);
                    }
                if (Food* food = g.items[i].Get())
                    food->WakeWith(g.timerToBeActive, g.timerToDestroy, scene);
            }
            return true;
        }
        if (g.timerToBeActive >= 0) {
            g.timerToBeActive -= delta;
            if (g.timerToBeActive < 0)
                for (const platform::Ref<Food>& ref : g.items)
                    if (Food* food = ref.Get()) food->timerToBeActive = g.timerToBeActive;
        }
        g.timerToDestroy -= delta;
        return false;
    });
    if (!groups_.empty()) Schedule(scene);
}

}  // namespace game
