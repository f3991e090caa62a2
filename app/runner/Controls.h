#pragma once

#include <string>
#include <string_view>

#include "platform/scene/Scene.h"

namespace app {

/// Presses the live UI control bound to the named operation, as a player's tap would.
/// `name` is "Operation" or "Class.Operation". Returns an empty string on success, else why
/// nothing was pressed (no live control, or a bare name that several classes share).
std::string PressControl(platform::Scene& scene, std::string_view name);

}  // namespace app
