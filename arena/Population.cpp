#include "arena/Population.h"

namespace game {

platform::Ref<Population> Population::instance;

}  // namespace game
