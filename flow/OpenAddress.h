#pragma once

#include <string_view>

#include "platform/scene/Engine.h"

namespace game {

/// Hands `url` to the platform's opener exactly as given (as data: the opener never runs a
/// command with it). An address the opener refuses (only http and https open; the empty one
/// neither) is logged with `what`, the control that asked, and otherwise ignored.
void OpenAddress(platform::Engine& engine, std::string_view what, std::string_view url);

}  // namespace game
