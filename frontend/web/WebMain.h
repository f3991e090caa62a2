#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "frontend/core/Displays.h"
#include "platform/scene/Engine.h"
#include "platform/services/Log.h"

namespace frontend {

/// Makes the scenes known to the engine (the game's own: scene::RegisterScenes).
using SceneRegistration = std::function<void(platform::Engine&)>;

/// The page's read-only view of a running game: one JSON snapshot of the engine after
/// `frame` frames and `runTime` seconds, with the log lines since the last one.
using SnapshotWriter = std::function<std::string(
    platform::Engine& engine, uint64_t frame, double runTime, std::vector<platform::LogLine> log)>;

/// What the page asks of the game (from its address: "?seed=7&unpaced=1").
struct WebOptions {
    uint64_t seed = 1;
    bool seedGiven = false;  // without one every game differs
    /// Every animation frame runs a frame, whatever the game's target frame rate (to measure
    /// how fast the page can go in a browser without a frame-rate limit).
    bool unpaced = false;
};

/// The page's options as its address gives them.
WebOptions PageOptions();

/// Starts the game in the page's canvas and returns; the browser's animation frames run it
/// from then on. The page's preferences live in its origin's storage. Returns 0, or 1 (with a
/// message in the console and on the page) when there is no WebGL2 or the glyphs are missing.
/// `readDisplays` reads the leaderboard, the minimap and the crash from the live scene, drawn
/// over it as in the window.
int StartWebGame(const WebOptions& options, const SceneRegistration& registerScenes, int firstScene,
                 SnapshotWriter snapshot, DisplayReader readDisplays);

}  // namespace frontend
