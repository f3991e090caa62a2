#pragma once

#include "frontend/core/Displays.h"
#include "frontend/core/DrawList.h"
#include "frontend/core/InputFeed.h"
#include "frontend/core/PointerRouter.h"
#include "platform/scene/Scene.h"

union SDL_Event;

namespace frontend {

/// The window's events as the game's controls: mouse and fingers go to the pointer router
/// (joystick, hold buttons, buttons, text field focus), typed text to the focused field, and
/// the keyboard steers (arrows or WASD), sprints (Space, holding "Jump"), presses the open
/// panel's main control (Enter) or its way back (Escape; with none, Escape presses the live
/// control bound to "PauseButton", if there is one), and switches the leaderboard (L) and
/// the minimap (M) on and off.
class SdlInput {
  public:
    explicit SdlInput(PointerRouter& pointers);

    /// `shown` is the list drawn last (touch positions are scaled by its size);
    /// `pixelsPerPoint` scales mouse positions to pixels.
    void Handle(const SDL_Event& event, const DrawList& shown, platform::Scene& scene,
                float pixelsPerPoint);
    /// The stick and buttons the player holds right now.
    LiveControls Live() const;
    /// Starts text input while a field has focus (so the system keyboard shows where there is
    /// one) and stops it otherwise.
    void SyncTextInput();
    /// The displays the player has switched on.
    const DisplayToggles& Toggles() const { return toggles_; }

  private:
    void HandleKey(const SDL_Event& event, const DrawList& shown, platform::Scene& scene);

    PointerRouter& pointers_;
    bool textInput_ = false;
    DisplayToggles toggles_;
};

}  // namespace frontend
