#pragma once

#include <string>
#include <string_view>

#include "control/Script.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"

namespace platform::ads {
class SimulatedAds;
}

namespace app {

/// Presses the live UI control bound to the named operation, as a player's tap would.
/// `name` is "Operation" or "Class.Operation". Returns an empty string on success, else why
/// nothing was pressed (no live control, or a bare name that several classes share).
std::string PressControl(platform::Scene& scene, std::string_view name);

/// Types `text` into the scene's one live text field, as the keyboard would (the field cleans
/// it and keeps its limit). Returns an empty string on success, else why nothing was typed (no
/// live field, or several).
std::string TypeIntoField(platform::Scene& scene, std::string_view text);

/// What a script action asks of the run after it has been applied.
enum class AfterAction { Continue, Report, Quit };

/// Applies a script action as a player's input would: presses, stick, buttons. `report` and
/// `quit` are left to the caller (the headless runner writes snapshots; a window has none).
/// A press that reaches no control is logged with the script's line and changes nothing.
/// `ad` ends the video on show in `ads` and returns once its notifications have been handled;
/// with none on show it logs an error with the script's line.
AfterAction ApplyAction(const ScriptAction& action, platform::Engine& engine, platform::ILog& log,
                        platform::ads::SimulatedAds* ads = nullptr);

}  // namespace app
