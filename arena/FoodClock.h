#pragma once

#include <cstdint>
#include <vector>

#include "platform/scene/Ref.h"

namespace platform {
class Scene;
}

namespace game {

class Food;

/// Keeps the two countdowns of food items for them. Items that begin counting in the same
/// frame from the same values subtract the same deltas in the same order, so one countdown per
/// such group gives every item of it exactly the values its own would have, without a tick per
/// item per frame. The items sleep through their frame ticks meanwhile; when their group
/// becomes edible its value is written into each of them once, and by the frame in which
/// their removal countdown runs out each wakes with the group's values and ticks itself from
/// then on, at its own place in the tick order, as it always did (at the end of the ticks of
/// the frame before, where the next delta will likely run it out: that frame then destroys
/// a whole field of food, and has no wake to do besides).
class FoodClock {
  public:
    static FoodClock& Of(platform::Scene& scene);

    /// Takes over the countdowns of `food`, which has just had its first frame's start.
    /// False when the food must keep ticking itself (its removal is already due or will
    /// never come by its countdown).
    bool Join(Food& food);
    size_t GroupCount() const { return groups_.size(); }

  private:
    struct Group {
        uint64_t frame;
        float firstToBeActive, firstToDestroy;
        float timerToBeActive, timerToDestroy;
        std::vector<platform::Ref<Food>> items;
    };
    void Schedule(platform::Scene& scene);
    void Tick(platform::Scene& scene);
    /// Hands each live item of `g` the group's values and its ticks back.
    static void Wake(Group& g, platform::Scene& scene);

    std::vector<Group> groups_;
    /// Groups whose countdown runs out in the next frame, woken at the end of this frame's
    /// ticks.
    std::vector<Group> waking_;
};

}  // namespace game
