/*
 * Paints the UI's and arena's pictures from signed distance functions, with the origin in the
 * middle, y up and the edge at about 1. MakePicture picks a painter by name and returns two
 * layers: a tinted base, often in greys or white so that a tint can colour it, and for some names
 * an overlay that keeps its own colours. PictureNames lists the names and has to be kept in step
 * with that choice.
 */
#include "frontend/core/Pictures.h"

#include <charconv>

#include "frontend/core/PictureParts.h"
#include "platform/math/MathUtil.h"

namespace frontend {
namespace art {

using platform::Color;
using platform::Vector2;

Color Hex(uint32_t rgb, float alpha) {
    return Color::FromHex(rgb, alpha);
}

void ShadedBall(Raster& r, float radius) {
    // The shadow goes down first so that the ball covers all but its rim. Its last argument grows
    // as the ball shrinks: 0.14 for a radius of 0.9, 0.12 for 0.92.
    r.Glow(
        [=](Vector2 p) {
            return sdf::Circle(p, {0, -0.05f}, radius * 0.94f);
        },
        Color{0, 0, 0, 0.4f}, 1.0f - radius + 0.04f);
    r.FillShaded([=](Vector2 p) { return sdf::Circle(p, {}, radius); },
                 [=](Vector2 p) {
                     // Lit from the top left, darker towards the rim so overlapping balls
                     // separate.
                     const float lit = platform::Clamp01(Distance(p, {-0.35f, 0.4f}) / 1.5f);
                     // Brightness falls from 1 at the lit point to 0.58 at a distance of 1.5 or
                     // more.
                     float v = platform::Lerp(1.0f, 0.58f, lit);
                     // The rim factor is 0 up to 82% of the radius and 1 at the edge. Both
                     // darkenings multiply, so v stays above about 0.41.
                     const float rim = platform::Clamp01((p.Length() / radius - 0.82f) / 0.18f);
                     v *= platform::Lerp(1.0f, 0.72f, rim);
                     return Color{v, v, v, 1};
                 });
    r.Glow(
        [=](Vector2 p) {
            return sdf::Circle(p, {-0.3f * radius, 0.36f * radius}, 0.06f);
        },
        Color{1, 1, 1, 0.5f}, 0.25f * radius);
}

void Eye(Raster& r, float x, float y, float radius, float lookUp) {
    // Discs stacked back to front: the dark one is 0.035 larger, and what the white leaves
    // uncovered is the outline. For the snake's radius of 0.23 the pupil is 0.12 wide from its
    // centre and moved up 0.08, so it stays inside the white.
    r.Fill([=](Vector2 p) { return sdf::Circle(p, {x, y}, radius + 0.035f); }, Hex(0x1B1B24));
    r.Fill([=](Vector2 p) { return sdf::Circle(p, {x, y}, radius); }, Color{1, 1, 1, 1});
    const Vector2 pupil{x, y + lookUp};
    r.Fill([=](Vector2 p) { return sdf::Circle(p, pupil, radius * 0.52f); }, Hex(0x14141C));
    r.Fill(
        [=](Vector2 p) {
            return sdf::Circle(p, {pupil.x - radius * 0.2f, pupil.y + radius * 0.2f},
                               radius * 0.16f);
        },
        Color{1, 1, 1, 0.95f});
}

void Eyes(Raster& r, float x, float y, float radius, float lookUp) {
    // Only x is mirrored, so both glints sit on the same side, as if from one light.
    Eye(r, -x, y, radius, lookUp);
    Eye(r, x, y, radius, lookUp);
}

}  // namespace art

namespace {

using platform::Color;
using platform::Vector2;

// "food/7" -> 7 when the prefix matches and the number is in 1..count; else 0.
int Numbered(std::string_view name, std::string_view prefix, int count) {
    // substr shortens a count that is too long, so a name shorter than the prefix fails here and
    // the next substr can't throw. The 0 for no match lets MakePicture use the result directly as
    // a condition.
    if (name.substr(0, prefix.size()) != prefix) return 0;
    const std::string_view digits = name.substr(prefix.size());
    int n = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    // Empty digits already fail in from_chars, so front() isn't reached on an empty view. "7x"
    // stops early and "07" starts with 0, which leaves one spelling per picture; "-3" parses but
    // falls to the range test.
    if (ec != std::errc() || end != digits.data() + digits.size() || digits.front() == '0')
        return 0;
    return n >= 1 && n <= count ? n : 0;
}

void Floor(Raster& r) {
    r.FillShaded([](Vector2 p) { return sdf::Circle(p, {}, 0.97f); },
                 [](Vector2 p) {
                     return platform::Lerp(art::Hex(0x1E2A3E), art::Hex(0x141B29), p.Length());
                 });
    // The absolute distance less 0.01 turns the circle's outline into a band 0.02 wide, which the
    // glow then surrounds.
    r.Glow([](Vector2 p) { return std::fabs(sdf::Circle(p, {}, 0.955f)) - 0.01f; },
           art::Hex(0x6FD3FF, 0.9f), 0.03f);
}

void PlainDisc(Raster& r) {
    // Stops half a pixel short of the edge, 0.984 at size 64, which leaves the outline room to be
    // smoothed.
    const float radius = 1.0f - 1.0f / float(r.Size());
    r.Fill([=](Vector2 p) { return sdf::Circle(p, {}, radius); }, Color{1, 1, 1, 1});
}

void StickBase(Raster& r) {
    r.Fill([](Vector2 p) { return sdf::Circle(p, {}, 0.96f); }, Color{0.05f, 0.06f, 0.1f, 0.35f});
    // A band from 0.895 to 0.965, just over the edge of the dark disc.
    r.Fill([](Vector2 p) { return std::fabs(sdf::Circle(p, {}, 0.93f)) - 0.035f; },
           Color{1, 1, 1, 0.6f});
}

void SprintIcon(Raster& r) {
    const Vector2 bolt[] = {{0.12f, 0.78f},  {-0.42f, -0.06f}, {-0.04f, -0.06f},
                            {-0.16f, -0.8f}, {0.42f, 0.1f},    {0.04f, 0.1f}};
    // Subtracting 0.02 swells the bolt by that much and rounds its outer corners.
    r.Fill([&](Vector2 p) { return sdf::Polygon(p, bolt) - 0.02f; }, Color{1, 1, 1, 1});
}

// Solid to 0.7 of the radius, then fading out towards the edge.
void GlowDisc(Raster& r) {
    r.FillShaded([](Vector2 p) { return sdf::Circle(p, {}, 1.0f); },
                 [](Vector2 p) {
                     const float t = platform::Clamp01((p.Length() - 0.7f) / 0.3f);
                     // Squaring makes the fade fall quickly at first: halfway, at 0.85, alpha is
                     // already down to 0.25.
                     return Color{1, 1, 1, (1 - t) * (1 - t)};
                 });
}

void Ring(Raster& r) {
    r.Fill([](Vector2 p) { return std::fabs(sdf::Circle(p, {}, 0.9f)) - 0.06f; },
           Color{1, 1, 1, 1});
}

}  // namespace

std::vector<std::string> PictureNames() {
    std::vector<std::string> names = {"snake/segment",         "snake/head",
                                      "arena/floor",           std::string(kPlainDisc),
                                      std::string(kStickBase), std::string(kStickKnob),
                                      std::string(kSprintIcon)};
    names.emplace_back(kCoinIcon);
    names.emplace_back(kCheckMark);
    names.emplace_back(kGlow);
    names.emplace_back(kRing);
    for (int k = 1; k <= kFoodKinds; ++k)
        names.push_back("food/" + std::to_string(k));
    for (int k = 1; k <= kFaceKinds; ++k)
        names.push_back("face/" + std::to_string(k));
    // The loop keeps the returned vector alive until it ends, so moving strings out of it is
    // sound.
    for (std::string& icon : art::UiIconNames())
        names.push_back(std::move(icon));
    return names;
}

Picture MakePicture(std::string_view name, int size) {
    Raster base(size);
    Picture picture;
    if (name == "snake/segment") {
        art::ShadedBall(base);
    } else if (name == "snake/head") {
        art::ShadedBall(base);
        // The eyes get a raster of their own, because anything painted on the base would take the
        // snake's tint.
        Raster eyes(size);
        art::Eyes(eyes, 0.36f, 0.3f, 0.23f);
        picture.overlay = eyes.ToImage();
    } else if (const int face = Numbered(name, "face/", kFaceKinds)) {
        art::ShadedBall(base);
        Raster features(size);
        art::FaceFeatures(features, face);
        picture.overlay = features.ToImage();
    } else if (const int food = Numbered(name, "food/", kFoodKinds)) {
        art::Food(base, food);
    } else if (name == "arena/floor") {
        Floor(base);
    } else if (name == kStickBase) {
        StickBase(base);
    } else if (name == kStickKnob) {
        art::ShadedBall(base, 0.92f);
    } else if (name == kSprintIcon) {
        SprintIcon(base);
    } else if (name == kGlow) {
        GlowDisc(base);
    } else if (name == kRing) {
        Ring(base);
    } else if (name == kCoinIcon || name == kCheckMark) {
        // Drawn untinted: the whole picture is the overlay over a clear base.
        Raster own(size);
        if (name == kCoinIcon)
            art::Coin(own);
        else
            art::CheckMark(own);
        picture.overlay = own.ToImage();
    } else if (!art::UiIcon(name, base)) {
        // UiIcon paints into base while the condition is tested, so this runs only for names
        // nothing recognised. kPlainDisc has no branch of its own and arrives here too, and a
        // misspelt name shows as a disc instead of failing.
        PlainDisc(base);
    }
    picture.tinted = base.ToImage();
    return picture;
}

}  // namespace frontend
