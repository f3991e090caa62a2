#pragma once

#include "platform/math/Vector3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Routine.h"
#include "platform/scene/TriggerVolume.h"

namespace game {

/// A bot's mind, on an object that moves with its head and carries its sensor volume: it
/// roams towards the middle, sprints at random, chases food that enters the sensor and flees
/// from any other snake in it. The head reads `direction` and the snake reads `sprint`.
class AI final : public platform::ComponentOf<AI> {
  public:
    const char* TypeName() const override { return "AI"; }

    /// World-space heading; only its direction matters; zero keeps the current heading.
    platform::Vector3 direction{};
    bool sprint = false;

    // Tuning, at the values of the bots' rules; the bot template may set others.
    /// Seconds of game time between two roaming targets.
    float roamWaitTime = 5.0f;
    /// Roaming targets lie within this distance of the arena's centre, whatever its radius.
    float roamRadius = 250.0f;
    /// Seconds of game time between two sprint decisions; each sprints with a chance of one in
    /// `sprintOdds`.
    float sprintWaitTime = 3.0f;
    int sprintOdds = 4;
    /// A bot fleeing from another snake sprints with a chance of one in `escapeSprintOdds`.
    int escapeSprintOdds = 7;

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
