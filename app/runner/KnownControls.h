#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "control/Script.h"
#include "platform/scene/Scene.h"

namespace app {

/// Every operation a control of the scene is bound to, shown or not ("Class.Operation", each
/// once, in the order the scene made them).
std::vector<std::string> BoundOperations(const platform::Scene& scene);

/// Checks each `press` of the script against the operations the scene's controls are bound to:
/// "FILE:LINE: press: ..." for a name that no control is ever bound to, or a bare name that
/// several classes share; empty when every press can reach a control.
std::string CheckPresses(const std::vector<ScriptAction>& script, std::string_view fileName,
                         const std::vector<std::string>& operations);

/// The same against the game's own scene, built once aside (with a store in memory).
std::string CheckPressesAgainstGame(const std::vector<ScriptAction>& script,
                                    std::string_view fileName);

}  // namespace app
