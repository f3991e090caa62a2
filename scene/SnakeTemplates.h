#pragma once

#include "platform/scene/Template.h"

namespace scene {

/// One body segment: a disc in the snake's colours with a volume that heads can touch.
const platform::Template& SnakePartTemplate();

}  // namespace scene
