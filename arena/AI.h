#pragma once

#include "platform/math/Vector3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Routine.h"
#include "platform/scene/TriggerVolume.h"

namespace game {

/// A bot's mind, on an object that moves with its head and carries its sensor volume: it
/// roams towards the middle, sprints at random, chases food that enters the sensor and flees
/// from any other snake in it. The head reads `direction` and the snake reads `sprint`.
class AI : public platform::ComponentOf<AI> {
  public:
    const char* TypeName() const override { return "AI"; }

    /// World-space heading; only its direction matters; zero keeps the current heading.
    platform::Vector3 direction{};
    bool sprint = false;

    void BeforeFirstFrame() override;
    void ContactBegin(platform::TriggerVolume& other) override;
    void ContactStay(platform::TriggerVolume& other) override;

    platform::Routine changeDirectionRandomlyForRoaming();
    platform::Routine sprintRandomly();
    void Escape(platform::TriggerVolume& other);
    void Chase(platform::TriggerVolume& other);

  private:
    void Avoid(platform::TriggerVolume& other);
};

}  // namespace game
