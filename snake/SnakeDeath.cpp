// How a snake dies.
#include "snake/Snake.h"

namespace game {

void Snake::DeathRoutine() {
    if (dieing) return;
    dieing = true;
}

}  // namespace game
