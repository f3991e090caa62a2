#pragma once

#include <functional>
#include <vector>

#include "app/runner/CommandLine.h"
#include "app/runner/Script.h"
#include "platform/scene/Engine.h"

namespace frontend {

/// Makes the scenes known to the engine (the game's own: scene::RegisterScenes).
using SceneRegistration = std::function<void(platform::Engine&)>;

/// Opens the game's window and plays the arena scene until the window is closed or the game
/// quits: the same scene and components as a headless run, with real input, time, sound and
/// links. With `--screenshot FILE` it runs `--after` seconds of run time (frames × --dt, so
/// the same every time; the first frame without --after), feeding the script's actions on
/// that clock as a headless run does, ignores the player's input, saves the window as a PNG
/// and exits. The options and the script have been checked already.
///
/// Returns the exit code: 0; 1 when the screenshot could not be written; 2 when there is no
/// display to show a window on (the message names --headless) or the UI fonts are missing.
/// SNAKE_ARENA_WINDOW_SIZE=WxH in the environment sets the window's first size.
int RunWindow(const app::Options& options, const std::vector<app::ScriptAction>& script);

/// The same with other scenes (tests, tools): `firstScene` is the index loaded at start.
int RunWindow(const app::Options& options, const std::vector<app::ScriptAction>& script,
              const SceneRegistration& registerScenes, int firstScene);

}  // namespace frontend
