/*
 * Tests presses against the layout that Draw kept from the last frame, while Update, run first,
 * refreshes what is on show and drops that layout once the video ends.
 */
#include "frontend/web/WebHouseAd.h"

namespace frontend {

void WebHouseAd::Update() {
    shown_ = ads_.OnShow();
    if (!shown_) {
        drawn_.reset();
        // A press left from an ended video must not close a later one.
        pressOnClose_.clear();
    }
}

void WebHouseAd::Down(PointerId id, float x, float y) {
    if (drawn_ && drawn_->close.Contains(x, y)) pressOnClose_.insert(id);
}

void WebHouseAd::Up(PointerId id, float x, float y) {
    // A tap is a press and a release on the control, as for the game's buttons.
    const bool pressed = pressOnClose_.erase(id) > 0;
    // The press is already forgotten here, so releasing off the control cancels it.
    if (pressed && drawn_ && drawn_->close.Contains(x, y)) ads_.Close();
}

void WebHouseAd::Key(const std::string& code) {
    if (shown_ && code == "Escape") ads_.Close();
}

bool WebHouseAd::Draw(WebPainter& painter, const PointerRouter& pointers, float width, float height,
                      double seconds) {
    if (!shown_) return false;
    drawn_ = BuildHouseAd(*shown_, ads_.Now(), width, height);
    painter.Draw(drawn_->list, pointers, seconds);
    return true;
}

std::optional<ScreenRect> WebHouseAd::CloseControl() const {
    if (!shown_ || !drawn_) return std::nullopt;
    return drawn_->close;
}

}  // namespace frontend
