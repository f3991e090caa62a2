#pragma once

#include <cstdint>

#include "frontend/core/Displays.h"
#include "frontend/core/DrawList.h"
#include "frontend/core/DrawableText.h"
#include "frontend/core/InputFeed.h"
#include "frontend/core/PointerRouter.h"
#include "platform/scene/Scene.h"

union SDL_Event;

namespace frontend {

/// A finger's pointer id: the system's finger id, kept clear of the mouse's id.
PointerId FingerPointer(int64_t finger);

/// The window's events as the game's controls: mouse and fingers go to the pointer router
/// (joystick, hold buttons, buttons, text field focus), typed text to the focused field, and
/// the keyboard steers (arrows or WASD), sprints (Space, holding "Jump"), presses the open
/// panel's main control (Enter) or its way back (Escape; with none, Escape closes the settings,
/// resumes or pauses, see EscapeTarget), and switches the leaderboard (L) and the minimap (M)
/// on and off. While a text field has focus the keys edit it instead: Backspace, Delete, the
/// arrows, Home and End move and erase at the caret, Ctrl+V pastes, Enter and Escape let the
/// field go.
class SdlInput {
  public:
    /// `drawable` tells which characters the window's font draws: typed and pasted text keeps
    /// only those.
    SdlInput(PointerRouter& pointers, CharacterCheck drawable);

    /// `shown` is the list drawn last (touch positions are scaled by its size);
    /// `pixelsPerPoint` scales mouse positions to pixels.
    void Handle(const SDL_Event& event, const DrawList& shown, float pixelsPerPoint);
    /// The stick and buttons the player holds right now. Not a plain reading: a key held for
    /// a control (Space for sprint) is also told to the pointers, so that control lights up.
    LiveControls Live();
    /// Starts text input while a field has focus (so the system keyboard shows where there is
    /// one, beside the field as `shown` placed it) and stops it otherwise.
    void SyncTextInput(const DrawList& shown, float pixelsPerPoint);

    /// The displays the player has switched on.
    const DisplayToggles& Toggles() const { return toggles_; }

  private:
    void HandleKey(const SDL_Event& event, const DrawList& shown);
    void EditField(platform::InputField& field, const SDL_Event& event);

    PointerRouter& pointers_;
    CharacterCheck drawable_;
    bool textInput_ = false;
    DisplayToggles toggles_;
};

}  // namespace frontend
