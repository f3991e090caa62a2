/*
 * Runs the rewarded video's window side, turning SDL events into presses on its screen and
 * starting its jingle. Update comes first in a frame and plays the sound when the screen reports a
 * change; Handle then claims every event while a video is on show, so the caller must offer events
 * here before giving them to the game.
 */
#include "frontend/sdl/SdlHouseAd.h"

#include <SDL.h>

#include "frontend/sdl/SdlInput.h"

namespace frontend {

platform::ads::SimulatedAdsConfig WindowAdsConfig(bool primaryLoaded, bool fallbackReady,
                                                  bool runClock) {
    platform::ads::SimulatedAdsConfig config;
    config.primaryHasVideo = primaryLoaded;
    config.fallbackHasVideo = fallbackReady;
    config.videoSeconds = kHouseAdSeconds;
    config.clock = runClock ? platform::ads::ServiceThread::Clock::Manual
                            : platform::ads::ServiceThread::Clock::Real;
    return config;
}

void SdlHouseAd::Update() {
    if (screen_.Update()) audio_.Play(Sfx::Jingle);  // silent at master volume 0, as every sound
}

bool SdlHouseAd::Handle(const SDL_Event& e, float pixelsPerPoint) {
    if (!screen_.Showing()) return false;
    const HouseAd* drawn = screen_.Drawn();
    // Nothing has been drawn yet to hit, but the event is still kept from the game.
    if (!drawn) return true;
    // Each event's own fields only: the event is a union.
    auto mouse = [&](bool down) {
        // SDL also reports touches as mouse events; those are skipped because the finger events
        // already cover them.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return;
        const float x = float(e.button.x) * pixelsPerPoint, y = float(e.button.y) * pixelsPerPoint;
        down ? screen_.Down(kMousePointer, x, y) : screen_.Up(kMousePointer, x, y);
    };
    auto finger = [&](bool down) {
        const PointerId id = FingerPointer(e.tfinger.fingerId);
        // Finger positions are fractions of the window: 0.5 across a list 1200 wide is pixel 600.
        const float x = e.tfinger.x * drawn->list.width, y = e.tfinger.y * drawn->list.height;
        down ? screen_.Down(id, x, y) : screen_.Up(id, x, y);
    };
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            mouse(e.type == SDL_MOUSEBUTTONDOWN);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
            finger(e.type == SDL_FINGERDOWN);
            break;
        case SDL_KEYDOWN:
            if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK)
                screen_.Close();
            break;
        default:
            break;
    }
    return true;
}

}  // namespace frontend
