#include "frontend/core/HouseAd.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "frontend/core/Pictures.h"

namespace frontend {
namespace {

using platform::Color;

// Laid out on the game's 1920 × 1080 reference canvas, scaled to fit the window.
constexpr float kReferenceWidth = 1920;
constexpr float kReferenceHeight = 1080;
constexpr float kFaceSeconds = 0.6f;   // each face in the parade shows this long
constexpr int kParade = 5;             // faces side by side
constexpr float kMinCloseWidth = 120;  // pixels: a fingertip's target
constexpr float kMinCloseHeight = 48;

const Color kBackground = Color::FromHex(0x24124A);
const Color kStage = Color::FromHex(0x3B1F73);
const Color kGold = Color::FromHex(0xFFD43B);
const Color kWhite{1, 1, 1, 1};
const Color kSoft = Color::FromHex(0xD0BFFF);
const Color kClose = Color::FromHex(0x000000, 0.55f);
const Color kTrack = Color::FromHex(0x000000, 0.35f);

double Elapsed(const platform::ads::ShownAd& ad, double now) {
    return std::max(0.0, now - ad.startedAt);
}

}  // namespace

std::string CountdownText(const platform::ads::ShownAd& ad, double now) {
    if (!(ad.length > 0)) return "Reward at the end";
    const double left = ad.length - Elapsed(ad, now);
    if (left <= 0) return "Reward earned";
    return "Reward in " + std::to_string(int(std::ceil(left - 1e-9))) + " s";
}

HouseAd BuildHouseAd(const platform::ads::ShownAd& ad, double now, float width, float height) {
    HouseAd out;
    DrawList& list = out.list;
    list.width = width;
    list.height = height;
    list.background = kBackground;
    const float k = std::min(width / kReferenceWidth, height / kReferenceHeight);
    const float left = (width - kReferenceWidth * k) * 0.5f;
    const float top = (height - kReferenceHeight * k) * 0.5f;
    // A rectangle of the reference canvas (origin top left) in window pixels.
    const auto at = [&](float x, float y, float w, float h) {
        return ScreenRect{left + x * k, top + y * k, w * k, h * k};
    };
    const auto box = [&](ScreenRect r, Color c, float corner) {
        WidgetDraw w;
        w.kind = WidgetKind::Box;
        w.rect = r;
        w.color = c;
        w.cornerPixels = corner * k;
        list.widgets.push_back(w);
    };
    const auto text = [&](ScreenRect r, std::string s, float size, Color c, bool bold) {
        WidgetDraw w;
        w.kind = WidgetKind::Text;
        w.rect = r;
        w.text = std::move(s);
        w.fontPixels = size * k;
        w.color = c;
        w.bold = bold;
        list.widgets.push_back(w);
    };
    const auto picture = [&](ScreenRect r, std::string sprite, Color c) {
        WidgetDraw w;
        w.kind = WidgetKind::Picture;
        w.rect = r;
        w.sprite = std::move(sprite);
        w.color = c;
        list.widgets.push_back(w);
    };

    const double t = Elapsed(ad, now);
    box(at(80, 150, 1760, 700), kStage, 60);

    text(at(160, 190, 1600, 150), "THE FACE SHOP", 120, kGold, true);
    text(at(160, 330, 1600, 70), "Twenty faces for your snake. Three are free!", 52, kWhite, false);

    // A parade of faces that bob in turn; every few tenths of a second the next one steps in.
    const int first = int(t / double(kFaceSeconds));
    for (int i = 0; i < kParade; ++i) {
        const float bob = float(std::sin(t * 5.0 + i * 1.1)) * 28;
        const bool middle = i == kParade / 2;
        const float side = middle ? 230 : 170;
        const float cx = 960 + float(i - kParade / 2) * 300;
        const float cy = 560 + bob;
        const int face = (first + i) % kFaceKinds + 1;
        box(at(cx - side * 0.5f - 12, cy - side * 0.5f - 12, side + 24, side + 24),
            middle ? kGold : kSoft.WithAlpha(0.35f), (side + 24) * 0.5f);
        picture(at(cx - side * 0.5f, cy - side * 0.5f, side, side), "face/" + std::to_string(face),
                kWhite);
    }
    text(at(160, 730, 1600, 70), "Open the shop from the main menu", 48, kSoft, false);

    // The countdown: a line of text and a bar that fills to the reward.
    out.secondsLeft = ad.length > 0 ? std::max(0, int(std::ceil(ad.length - t - 1e-9))) : 0;
    const float done = ad.length > 0 ? float(std::clamp(t / ad.length, 0.0, 1.0)) : 0.0f;
    box(at(160, 960, 1600, 28), kTrack, 14);
    if (done > 0) box(at(160, 960, std::max(28.0f, 1600 * done), 28), kGold, 14);
    text(at(160, 880, 1600, 70), CountdownText(ad, now), 50, kWhite, true);

    // In the window's top right corner, and never smaller than a fingertip, however small the
    // window scales the rest.
    const float closeW = std::max(260 * k, kMinCloseWidth);
    const float closeH = std::max(90 * k, kMinCloseHeight);
    const float margin = std::max(30 * k, 8.0f);
    out.close = {width - margin - closeW, margin, closeW, closeH};
    box(out.close, kClose, closeH * 0.5f / k);
    text(out.close, "CLOSE", 44 * closeH / (90 * k), kWhite, true);
    // The badge that says what this is, in the opposite corner at the same scale.
    const float badgeScale = closeH / (90 * k);
    const ScreenRect badge{margin, margin + closeH * 0.15f,
                           (ad.testMode ? 230 : 110) * k * badgeScale, closeH * 0.7f};
    box(badge, kGold, badge.height * 0.5f / k);
    text(badge, ad.testMode ? "TEST AD" : "AD", 36 * badgeScale, Color::FromHex(0x24124A), true);
    return out;
}

}  // namespace frontend
