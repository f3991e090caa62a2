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

void FoodClock::Wake(Group& g, platform::Scene& scene) {
    // A group may hold a whole field of food scattered over memory: each item's id, then the
    // item are asked for a few items ahead of its turn (the clock knows the scene, so the
    // item's object is not loaded).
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
}

void FoodClock::Tick(platform::Scene& scene) {
    const float delta = scene.GetEngine().GetTime().deltaTime;
    // The rule of Food::FrameTick, once per group.
    size_t kept = 0;
    for (size_t i = 0; i < groups_.size(); ++i) {
        Group& g = groups_[i];
        if (g.timerToDestroy - delta <= 0) {
            // The removal countdown runs out in this frame's tick: each item takes over from
            // the values it would hold now and ticks itself.
            Wake(g, scene);
            continue;
        }
        if (g.timerToBeActive >= 0) {
            g.timerToBeActive -= delta;
            if (g.timerToBeActive < 0)
                for (const platform::Ref<Food>& ref : g.items)
                    if (Food* food = ref.Get()) food->timerToBeActive = g.timerToBeActive;
        }
        g.timerToDestroy -= delta;
        if (g.timerToDestroy - delta <= 0) {
            // Should the next frame's delta be this one's, the countdown runs out in the next
            // frame's tick, which would then both wake the items and destroy most of them (a
            // whole field of food ages out at once). They are woken at the end of this
            // frame's ticks instead, with the values their own ticks would have left: the next
            // frame ticks them as it would have, and only destroys. Should the next delta be
            // smaller, they count a frame longer themselves, by the same rule.
            waking_.push_back(std::move(g));
            continue;
        }
        if (kept != i) groups_[kept] = std::move(g);
        ++kept;
    }
    groups_.resize(kept);
    if (!waking_.empty())
        scene.AfterFrameTicks(&waking_, [this, &scene] {
            for (Group& g : waking_)
                Wake(g, scene);
            waking_.clear();
        });
    if (!groups_.empty()) Schedule(scene);
}

}  // namespace game
