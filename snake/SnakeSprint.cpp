// What sprinting costs.
#include "platform/scene/Engine.h"
#include "snake/Snake.h"

namespace game {

platform::Routine Snake::consumeSnakeIfSprint() {
    for (;;) {
        if (speedMultiplier != 1.0f && isPlayer) points -= 5;
        co_await platform::WaitSeconds(0.25f);
    }
}

}  // namespace game
