#pragma once

#include "app/runner/CommandLine.h"
#include "control/Script.h"

namespace app {

/// Runs the game's scene without a window at a fixed frame delta, feeding it the script's
/// actions on the run's own clock, and writes the JSON report. Returns the process exit code.
/// The options and the script have been checked already.
int RunHeadless(const Options& options, const std::vector<ScriptAction>& script);

}  // namespace app
