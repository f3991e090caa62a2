// What sprinting costs and leaves behind.
#include "arena/FoodManager.h"
#include "platform/random/Random.h"
#include "platform/scene/Engine.h"
#include "snake/Snake.h"

namespace game {

platform::Routine Snake::consumeSnakeIfSprint() {
    for (;;) {
        // ControlSprint assigns exactly 1 when the snake does not sprint, so the plain comparison
        // is enough.
        if (speedMultiplier != 1.0f) {
            if (isPlayer) points -= 5;
            const platform::Transform* tail =
                snakePieces.empty() ? nullptr : snakePieces.back().Get();
            if (tail) {
                const platform::Vector3 p = tail->Position() - 2.0f * tail->Forward();
                const int power = GetRandom().Integer(3, 5);
                if (FoodManager* food = FoodManager::instance.Get())
                    food->SpawnFood(float(power), p, false);
            }
        }
        // Outside the test, so the loop gives up control on every pass; inside it, a snake that is
        // not sprinting would loop here forever.
        co_await platform::WaitSeconds(0.25f);
    }
}

}  // namespace game
