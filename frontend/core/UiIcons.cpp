// The icons of the pause, settings and link controls, drawn white so that a control's colour
// tints them.
#include <array>
#include <cmath>

#include "frontend/core/PictureParts.h"

namespace frontend::art {
namespace {

using platform::Color;
using platform::Vector2;

constexpr Color kWhite{1, 1, 1, 1};

void Pause(Raster& r) {
    r.Fill([](Vector2 p) { return sdf::Box(p, {-0.34f, 0}, {0.17f, 0.62f}, 0.08f); }, kWhite);
    r.Fill([](Vector2 p) { return sdf::Box(p, {0.34f, 0}, {0.17f, 0.62f}, 0.08f); }, kWhite);
}

void Play(Raster& r) {
    const Vector2 triangle[] = {{-0.42f, 0.66f}, {0.7f, 0}, {-0.42f, -0.66f}};
    // Taking 0.06 off the distance grows the triangle by that much and rounds its corners, so the
    // right tip ends at 0.76.
    r.Fill([&](Vector2 p) { return sdf::Polygon(p, triangle) - 0.06f; }, kWhite);
}

void Gear(Raster& r) {
    r.Fill(
        [](Vector2 p) {
            float d = sdf::Circle(p, {}, 0.6f);
            for (int k = 0; k < 8; ++k) {
                // 0.785398 is a quarter of pi, which spaces the eight teeth 45 degrees apart, the
                // first one at the top.
                const float a = float(k) * 0.785398f;
                const Vector2 c{0.7f * std::sin(a), 0.7f * std::cos(a)};
                // A tooth: a short bar pointing outwards.
                const Vector2 q{p.x - c.x, p.y - c.y};
                // Turns the point into the tooth's own frame, where y runs outwards. For the tooth
                // on the right (k = 2), an offset of (0.2, 0) becomes (0, 0.2).
                const Vector2 local{q.x * std::cos(a) - q.y * std::sin(a),
                                    q.x * std::sin(a) + q.y * std::cos(a)};
                // The tooth spans radius 0.5 to 0.9, so its root sits inside the 0.6 disc and no
                // gap shows between them.
                d = sdf::Union(d, sdf::Box(local, {}, {0.13f, 0.2f}, 0.04f));
            }
            return sdf::Subtract(d, sdf::Circle(p, {}, 0.27f));
        },
        kWhite);
}

void Close(Raster& r) {
    r.Fill(
        [](Vector2 p) {
            return sdf::Union(sdf::Capsule(p, {-0.5f, -0.5f}, {0.5f, 0.5f}, 0.12f),
                              sdf::Capsule(p, {-0.5f, 0.5f}, {0.5f, -0.5f}, 0.12f));
        },
        kWhite);
}

void EmptyBox(Raster& r) {
    r.Fill(
        [](Vector2 p) {
            const float outer = sdf::Box(p, {}, {0.82f, 0.82f}, 0.2f);
            // Leaves a frame 0.82 - 0.66 = 0.16 thick; the middle is not painted and stays
            // transparent.
            return sdf::Subtract(outer, sdf::Box(p, {}, {0.66f, 0.66f}, 0.1f));
        },
        kWhite);
}

void Tick(Raster& r) {
    // A filled box with the tick cut out of it, so the tick reads on any background.
    r.Fill(
        [](Vector2 p) {
            // The same outer shape as EmptyBox, so the outline stays put when one icon replaces
            // the other. Keep the two in step.
            const float box = sdf::Box(p, {}, {0.82f, 0.82f}, 0.2f);
            const float tick = sdf::Union(sdf::Capsule(p, {-0.45f, 0.02f}, {-0.12f, -0.33f}, 0.11f),
                                          sdf::Capsule(p, {-0.12f, -0.33f}, {0.48f, 0.38f}, 0.11f));
            return sdf::Subtract(box, tick);
        },
        kWhite);
}

void StarIcon(Raster& r) {
    // The tip reaches 0.04 + 0.86 + 0.04 = 0.94, just inside the picture's top edge at 1.
    r.Fill([](Vector2 p) { return sdf::Star(p, {0, 0.04f}, 0.86f, 0.38f, 5) - 0.04f; }, kWhite);
}

void Share(Raster& r) {
    const Vector2 a{0.48f, 0.5f}, b{-0.45f, 0}, c{0.48f, -0.5f};
    r.Fill(
        [&](Vector2 p) {
            float d = sdf::Union(sdf::Capsule(p, a, b, 0.07f), sdf::Capsule(p, b, c, 0.07f));
            // The dots are wider than the lines, 0.24 against 0.07, and so cover their ends and
            // the joint at b.
            for (Vector2 dot : {a, b, c})
                d = sdf::Union(d, sdf::Circle(p, dot, 0.24f));
            return d;
        },
        kWhite);
}

struct Icon {
    std::string_view name;
    void (*draw)(Raster&);
};

// UiIcon and UiIconNames both read this table, so one new entry makes an icon drawable and listed.
// The names are literals, which keeps the string views valid.
constexpr std::array kIcons = {
    Icon{"ui/pause", Pause},   Icon{"ui/play", Play},    Icon{"ui/gear", Gear},
    Icon{"ui/close", Close},   Icon{"ui/box", EmptyBox}, Icon{"ui/tick", Tick},
    Icon{"ui/star", StarIcon}, Icon{"ui/share", Share},
};

}  // namespace

// An unknown name returns false and leaves the raster untouched, so the caller can still draw
// something else on it.
bool UiIcon(std::string_view name, Raster& raster) {
    for (const Icon& icon : kIcons)
        if (icon.name == name) {
            icon.draw(raster);
            return true;
        }
    return false;
}

std::vector<std::string> UiIconNames() {
    std::vector<std::string> names;
    for (const Icon& icon : kIcons)
        names.emplace_back(icon.name);
    return names;
}

}  // namespace frontend::art
