#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "control/Script.h"
#include "platform/scene/Engine.h"

namespace frontend {

/// Makes the scenes known to the engine (the game's own: scene::RegisterScenes).
using SceneRegistration = std::function<void(platform::Engine&)>;

/// What the window is asked to do; the program's entry fills it from the command line, which
/// has checked every value already.
struct WindowOptions {
    uint64_t seed = 1;
    bool seedGiven = false;  // a given seed is replayed; without one every game differs
    /// The frame delta of a screenshot run, in seconds: finite, > 0, at most 1.
    double dt = 1.0 / 60.0;
    /// The preferences file; empty means the player's own (or memory, for a screenshot run).
    std::string prefsPath;
    /// Where to save a screenshot; empty means a player's run.
    std::string screenshotPath;
    /// Run time in seconds at which the screenshot is taken.
    std::optional<double> after;
    /// Whether the simulated advertising services have a video (--ads).
    struct Ads {
        bool primaryLoaded = true;
        bool fallbackReady = true;
    } ads;
};

/// Opens the game's window and plays the first scene until the window is closed or the game
/// quits: the same scene and components as a headless run, with real input, time, sound and
/// links. With `--screenshot FILE` it runs `--after` seconds of run time (frames × --dt, so
/// the same every time; the first frame without --after), feeding the script's actions on
/// that clock as a headless run does, ignores the player's input, saves the window as a PNG
/// and exits. The options and the script have been checked already.
///
/// Returns the exit code: 0; 1 when the screenshot could not be written; 2 when there is no
/// display to show a window on (the message names --headless) or the UI fonts are missing.
/// SNAKE_ARENA_WINDOW_SIZE=WxH in the environment sets the window's first size.
/// `registerScenes` makes the scenes known and `firstScene` is the index loaded at start.
int RunWindow(const WindowOptions& options, const std::vector<app::ScriptAction>& script,
              const SceneRegistration& registerScenes, int firstScene);

}  // namespace frontend
