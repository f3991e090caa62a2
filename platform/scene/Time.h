#pragma once

#include <cstdint>

namespace platform {

/// The clocks of one frame. Game time is real time multiplied by the time scale: at time scale
/// 0 frames still run, with a game-time delta of 0, so the UI keeps working while everything
/// that moves by game time stands still.
struct Time {
    /// Fixed length of one physics step, in seconds of game time.
    static constexpr float kFixedDeltaTime = 0.02f;
    /// At most this many physics steps catch up in one frame; the rest of a long stall is
    /// dropped, so a slow frame cannot snowball into slower ones.
    static constexpr int kMaxPhysicsStepsPerFrame = 8;
    /// A frame's real delta is capped here (seconds): a stall or a dragged window must not
    /// blow the game up with one huge step.
    static constexpr float kMaxRealDelta = 1.0f / 3.0f;

    float deltaTime = 0;          // game-time delta of this frame, seconds
    float unscaledDeltaTime = 0;  // real delta of this frame after the cap, seconds
    float timeScale = 1;          // survives scene loads
    double time = 0;              // game time since the engine started, seconds
    double unscaledTime = 0;      // real time since the engine started, seconds
    uint64_t frameCount = 0;      // frames begun since the engine started
    uint64_t physicsSteps = 0;    // physics steps run since the engine started
};

}  // namespace platform
