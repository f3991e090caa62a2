#pragma once

#include <string>

#include "platform/memory/SharedList.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Routine.h"
#include "platform/scene/TriggerVolume.h"

namespace game {

/// One edible item on the play plane. It cannot be eaten for its first 2 s; then the first
/// snake part that begins to touch it pulls its picture under itself in half a second and the
/// item is gone. Only the player gains, twice the value. Uneaten food goes once it is 30 s old
/// and more than 100 units from the camera.
class Food final : public platform::ComponentOf<Food> {
  public:
    const char* TypeName() const override { return "Food"; }

    float foodValue = 0;
    bool beingEat = false;
    /// Seconds of game time until edible; counts down while 0 or more.
    float timerToBeActive = 2.0f;
    /// Seconds of game time until removable; counts down while 0 or more.
    float timerToDestroy = 30.0f;
    bool destruction = false;
    /// The picture that slides under the eater; the root and its volume stay put.
    platform::Ref<platform::SpriteRenderer> spriteRenderer;

    /// The value, and the root's uniform scale value + 1.
    void SetSize(float value);
    /// Hands the countdowns to the scene's food clock, which keeps them for all items of the
    /// frame at once; the item sleeps until its removal becomes due.
    void BeforeFirstFrame() override;
    void FrameTick() override;
    void ContactBegin(platform::TriggerVolume& other) override;
    platform::Routine moveAndDisappear(platform::Ref<platform::Transform> targetTransform);

  private:
    friend class FoodClock;
    /// Called by the clock in the frame in which the removal countdown runs out, before the
    /// ticks: the countdowns as this item's own ticks would have left them, and its ticks back.
    void WakeWith(float toBeActive, float toDestroy, platform::Scene& scene);
};

/// Gives a food item one of its pictures at random.
class ManageFoodSprite final : public platform::ComponentOf<ManageFoodSprite> {
  public:
    const char* TypeName() const override { return "ManageFoodSprite"; }
    /// Shared by every copy of the template: one list, not fifteen names per item.
    platform::SharedList<std::string> Foodies;
    void BeforeFirstFrame() override;
};

}  // namespace game
