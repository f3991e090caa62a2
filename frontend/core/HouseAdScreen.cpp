/*
 * Update copies the ad on show, then pointer events are tested against the close control that the
 * last Draw remembered, and Draw rebuilds that picture from the copy and the ads' clock.
 */
#include "frontend/core/HouseAdScreen.h"

namespace frontend {

bool HouseAdScreen::Update() {
    const std::optional<platform::ads::ShownAd> now = ads_.OnShow();
    // A different startedAt marks a new video even when one follows another without an empty frame
    // between.
    const bool started = now && (!shown_ || shown_->startedAt != now->startedAt);
    if (!now) {
        drawn_.reset();
        pressOnClose_.clear();
    }
    shown_ = now;
    return started;
}

void HouseAdScreen::Down(PointerId id, float x, float y) {
    if (drawn_ && drawn_->close.Contains(x, y)) pressOnClose_.insert(id);
}

void HouseAdScreen::Up(PointerId id, float x, float y) {
    // The press is erased wherever the release lands, so letting go elsewhere cancels it.
    const bool pressed = pressOnClose_.erase(id) > 0;
    if (pressed && drawn_ && drawn_->close.Contains(x, y)) ads_.Close();
}

void HouseAdScreen::Close() {
    if (shown_) ads_.Close();
}

bool HouseAdScreen::Draw(Painter& painter, const PointerRouter& pointers, float width, float height,
                         double seconds) {
    if (!shown_) return false;
    drawn_ = BuildHouseAd(*shown_, ads_.Now(), width, height);
    painter.Draw(drawn_->list, pointers, seconds);
    return true;
}

std::optional<ScreenRect> HouseAdScreen::CloseControl() const {
    if (!shown_ || !drawn_) return std::nullopt;
    return drawn_->close;
}

}  // namespace frontend
