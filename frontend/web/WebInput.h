#pragma once

#include <set>
#include <string>

#include "frontend/core/Displays.h"
#include "frontend/core/DrawList.h"
#include "frontend/core/DrawableText.h"
#include "frontend/core/HouseAdScreen.h"
#include "frontend/core/InputFeed.h"
#include "frontend/core/PointerRouter.h"

namespace frontend {

/// The page's events as the game's controls, through emscripten's HTML5 callbacks: every
/// finger and the mouse go to the pointer router (the joystick under one finger while another
/// holds sprint), the keyboard steers (arrows or WASD), sprints (Space, holding "Jump"), presses
/// the open panel's main control (Enter) or its way back (Escape; with none, Escape closes the
/// settings, resumes or pauses), and switches the leaderboard (L) and the minimap (M) on and
/// off, as in the window; typed text comes from the page's hidden text box, so a phone shows its
/// keyboard while a field has focus. Touches are kept from scrolling or zooming the page.
/// While a rewarded video is on show, it takes every finger, the mouse and the keys.
class WebInput {
  public:
    /// `shown` is the list drawn last, read at each event.
    /// `pixelsPerPoint` turns the page's CSS pixels into the canvas's pixels. `drawable` tells
    /// which characters the page's glyphs draw: typed and pasted text keeps only those.
    WebInput(PointerRouter& pointers, const DrawList& shown, const float& pixelsPerPoint,
             HouseAdScreen& houseAd, CharacterCheck drawable);
    WebInput(const WebInput&) = delete;
    WebInput& operator=(const WebInput&) = delete;

    /// The stick and buttons the player holds right now. Not a plain reading: a key held for
    /// a control (Space for sprint) is also told to the pointers, so that control lights up.
    LiveControls Live();
    /// Focuses the hidden text box while a field has focus, and lets it go otherwise.
    void SyncTextInput();
    /// Text typed into the hidden box, and a character deleted there.
    void Type(const std::string& text);
    void Backspace();
    /// Lets every pointer and key go (the page was hidden).
    void Cancel();

    void KeyDown(const std::string& code, bool repeat);
    void KeyUp(const std::string& code) { keys_.erase(code); }
    PointerRouter& Pointers() { return pointers_; }
    HouseAdScreen& HouseAd() { return houseAd_; }
    /// The displays the player has switched on.
    const DisplayToggles& Toggles() const { return toggles_; }
    const DrawList& Shown() const { return shown_; }
    float PixelsPerPoint() const { return pixelsPerPoint_; }

  private:
    bool Key(const char* code) const { return keys_.count(code) > 0; }

    PointerRouter& pointers_;
    const DrawList& shown_;
    const float& pixelsPerPoint_;
    HouseAdScreen& houseAd_;
    CharacterCheck drawable_;
    std::set<std::string> keys_;
    bool textInput_ = false;
    DisplayToggles toggles_;
};

}  // namespace frontend
