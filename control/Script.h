#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/Input.h"

namespace app {

/// A headless run's script: one action per line, `at SECONDS ACTION ARGS...`, where SECONDS
/// is the run's own clock (frames x dt). Actions:
///   press NAME          press the UI control bound to an operation, "Op" or "Class.Op"
///   axis H V            set the joystick axes (finite; the input layer clamps to -1..1)
///   hold B / release B  hold or let go of a button from kScriptButtons
///   type TEXT           type TEXT (the rest of the line) into the scene's one live text field
///   ad END              end the rewarded video on show: finish, skip or fail
///   report              write a snapshot
///   quit                end the run
/// Blank lines and lines starting with '#' are skipped; " #" starts a trailing comment. A
/// byte-order mark at the start of the file is skipped.
/// Times never go backwards; actions at the same time run in file order.
enum class ActionKind { Press, Axis, Hold, Release, Type, Ad, Report, Quit };

/// How `ad` may end a video, as the simulated services know them.
inline constexpr std::array<std::string_view, 3> kAdEnds = {"finish", "skip", "fail"};

/// Buttons a script may hold and release; a new button is one more name here.
inline constexpr std::array<std::string_view, 1> kScriptButtons = {platform::Input::kJump};

struct ScriptAction {
    double time;  // seconds of run time
    ActionKind kind;
    std::string name;  // operation for Press, button for Hold and Release, text for Type, end for Ad
    float h = 0, v = 0;
    int line;  // 1-based, for messages about the action
};

/// Limits that keep a wrong file (a device, a binary) from filling memory; a real script is a
/// few hundred short lines.
inline constexpr size_t kMaxScriptBytes = size_t(1) << 20;
inline constexpr size_t kMaxScriptLineBytes = 1024;
inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

/// On success `error` is empty; else it is "FILE:LINE: message" and `actions` is empty.
struct ScriptParseResult {
    std::vector<ScriptAction> actions;
    std::string error;
};

/// `fileName` only names the script in messages.
ScriptParseResult ParseScript(std::string_view text, std::string_view fileName);

/// Reads and parses the file; an unreadable one gives "FILE: cannot read script: <reason>".
ScriptParseResult LoadScript(const std::string& path);

/// Slack when comparing an action's time with a frame's start time, in seconds: frame x dt
/// is rounded, and `at 0.5` with dt 1/60 must still run in frame 30.
inline constexpr double kScriptTimeSlack = 1e-9;

/// Hands out a script's actions as the run's clock reaches them. An action at time t runs
/// in the first frame whose start time (frames x dt) is >= t - kScriptTimeSlack, before that
/// frame is stepped: `at 0` runs before the first frame, `at 0.5` with dt 1/60 in frame 30,
/// `at 0.51` in frame 31.
class ScriptPlayer {
  public:
    /// Actions out of time order are put in order; equal times keep their given order.
    explicit ScriptPlayer(std::vector<ScriptAction> actions);

    /// Every action not yet handed out whose time is <= runTime + kScriptTimeSlack, in order.
    /// `runTime` is the current frame's start time in seconds; it should not go backwards.
    std::vector<ScriptAction> Due(double runTime);
    bool Finished() const { return next_ == actions_.size(); }

  private:
    std::vector<ScriptAction> actions_;
    size_t next_ = 0;
};

}  // namespace app
