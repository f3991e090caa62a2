/*
 * Steers a snake by writing `direction` and `sprint` from two timed routines and from trigger
 * contacts. These share the two fields without priority, so the latest write wins: a roaming tick
 * can replace an escape, and a contact can replace a roaming target.
 */
#include "arena/AI.h"

#include <algorithm>

#include "platform/random/Random.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Tags.h"

namespace game {

using platform::Vector3;

void AI::BeforeFirstFrame() {
    StartRoutine(changeDirectionRandomlyForRoaming());
    StartRoutine(sprintRandomly());
}

platform::Routine AI::changeDirectionRandomlyForRoaming() {
    const float waitTime = roamWaitTime;
    // Only the starting height is used, which keeps the targets level.
    const Vector3 startingPoint = transform().Position();
    for (;;) {
        // Targets around the centre, flattened from a ball: they gather inwards.
        const Vector3 u = GetRandom().InsideUnitSphere();
        const Vector3 circle{roamRadius * u.x, startingPoint.y, roamRadius * u.z};
        direction = circle - transform().Position();
        co_await platform::WaitSeconds(waitTime);
    }
}

platform::Routine AI::sprintRandomly() {
    const float waitTime = sprintWaitTime;
    for (;;) {
        // The max keeps the upper bound from going below 0 when the odds are 0 or negative.
        const int random = GetRandom().Integer(0, std::max(sprintOdds, 1) - 1);
        sprint = random == 0;
        co_await platform::WaitSeconds(waitTime);
    }
}

void AI::ContactBegin(platform::TriggerVolume& other) {
    Avoid(other);
    if (other.gameObject().tag == platform::tags::kFood) Chase(other);
}

void AI::ContactStay(platform::TriggerVolume& other) {
    Avoid(other);
}

void AI::Avoid(platform::TriggerVolume& other) {
    const platform::GameObject& part = other.gameObject();
    if (part.tag != platform::tags::kSnake && part.tag != platform::tags::kSnakeHead) return;
    // Parts of one snake share a root, so comparing roots keeps it from fleeing itself.
    if (&part.transform().Root() == &transform().Root()) return;  // its own head and body
    Escape(other);
}

void AI::Escape(platform::TriggerVolume& other) {
    const Vector3 me = transform().Position();
    const Vector3 them = other.transform().Position();
    // Points from the other part to this snake: at x 3 with the other at x 1, the result is +2,
    // away from it.
    direction = {me.x - them.x, 0, me.z - them.z};
    sprint = GetRandom().Integer(0, std::max(escapeSprintOdds, 1) - 1) == 0;
}

void AI::Chase(platform::TriggerVolume& other) {
    const Vector3 me = transform().Position();
    const Vector3 food = other.transform().Position();
    direction = {food.x - me.x, 0, food.z - me.z};
}

}  // namespace game
