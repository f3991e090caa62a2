#include "frontend/sdl/SdlHouseAd.h"

#include <SDL.h>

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
    const std::optional<platform::ads::ShownAd> now = ads_.OnShow();
    const bool started = now && (!shown_ || shown_->startedAt != now->startedAt);
    if (started) audio_.Play(Sfx::Jingle);  // silent at master volume 0, as every sound
    if (!now) {
        drawn_.reset();
        pressOnClose_ = false;
    }
    shown_ = now;
}

bool SdlHouseAd::Handle(const SDL_Event& e, float pixelsPerPoint) {
    if (!shown_) return false;
    if (!drawn_) return true;
    const ScreenRect& close = drawn_->close;
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                pressOnClose_ = close.Contains(float(e.button.x) * pixelsPerPoint,
                                               float(e.button.y) * pixelsPerPoint);
            break;
        case SDL_MOUSEBUTTONUP:
            // A click is a press and a release on the control, as for the game's buttons.
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT &&
                pressOnClose_ &&
                close.Contains(float(e.button.x) * pixelsPerPoint,
                               float(e.button.y) * pixelsPerPoint))
                ads_.Close();
            pressOnClose_ = false;
            break;
        case SDL_FINGERDOWN:
            pressOnClose_ =
                close.Contains(e.tfinger.x * drawn_->list.width, e.tfinger.y * drawn_->list.height);
            break;
        case SDL_FINGERUP:
            if (pressOnClose_ &&
                close.Contains(e.tfinger.x * drawn_->list.width, e.tfinger.y * drawn_->list.height))
                ads_.Close();
            pressOnClose_ = false;
            break;
        case SDL_KEYDOWN:
            if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) ads_.Close();
            break;
        default:
            break;
    }
    return true;
}

bool SdlHouseAd::Draw(SdlPainter& painter, const PointerRouter& pointers, float width, float height,
                      double seconds) {
    if (!shown_) return false;
    drawn_ = BuildHouseAd(*shown_, ads_.Now(), width, height);
    painter.Draw(drawn_->list, pointers, seconds);
    return true;
}

}  // namespace frontend
