// Fifteen pellets: each a shape of its own in a colour of its own, with a halo so that food
// reads as light on the dark arena.
#include <algorithm>
#include <functional>

#include "frontend/core/PictureParts.h"
#include "platform/math/MathUtil.h"

namespace frontend::art {
namespace {

using platform::Color;
using platform::Vector2;
using Shape = std::function<float(Vector2)>;

// Shapes are built around this point, with y growing upwards; some are nudged off it.
constexpr Vector2 kCenter{0, 0};
constexpr float kCore = 0.5f;  // the solid shape's size, picture units

struct FoodLook {
    uint32_t color;
    Shape shape;
};

// Returns a signed distance, negative inside. A small amount subtracted at the end grows the shape
// and rounds its corners.
Shape ShapeOf(int kind) {
    using namespace sdf;
    switch (kind) {
        case 1:
            return [](Vector2 p) { return Circle(p, kCenter, kCore * 0.8f); };
        case 2:
            return [](Vector2 p) { return Star(p, kCenter, kCore, kCore * 0.45f, 5) - 0.03f; };
        case 3:
            return [](Vector2 p) { return Regular(p, kCenter, kCore * 1.05f, 4) - 0.02f; };
        case 4:
            return [](Vector2 p) {
                return Regular(p, kCenter, kCore * 0.85f, 6, platform::kPi / 6) - 0.03f;
            };
        case 5:
            return [](Vector2 p) { return Regular(p, {0, -0.06f}, kCore * 0.95f, 3) - 0.06f; };
        case 6:
            return
                [](Vector2 p) { return Star(p, kCenter, kCore * 1.1f, kCore * 0.3f, 4) - 0.02f; };
        case 7:
            return [](Vector2 p) { return Heart(p, {0, 0.04f}, kCore * 1.55f); };
        case 8:
            // A ring around radius 0.31, from 0.16 to 0.46.
            return [](Vector2 p) { return std::fabs(Circle(p, kCenter, kCore * 0.62f)) - 0.15f; };
        case 9:
            return [](Vector2 p) {
                return Union(Box(p, kCenter, {kCore * 0.8f, kCore * 0.26f}, 0.1f),
                             Box(p, kCenter, {kCore * 0.26f, kCore * 0.8f}, 0.1f));
            };
        case 10:
            return [](Vector2 p) {
                // The bite is smaller than the disc and moved up and to the right, which leaves a
                // crescent thick at the lower left.
                return Subtract(Circle(p, kCenter, kCore * 0.8f),
                                Circle(p, {0.2f, 0.14f}, kCore * 0.66f));
            };
        case 11:
            return [](Vector2 p) { return Box(p, kCenter, {kCore * 0.65f, kCore * 0.65f}, 0.12f); };
        case 12:
            return [](Vector2 p) {
                float d = Circle(p, kCenter, kCore * 0.3f);
                for (int k = 0; k < 6; ++k) {
                    const float a = platform::kTwoPi * float(k) / 6.0f;
                    // Sine for x and cosine for y start the petals at the top and go clockwise.
                    // Neighbouring centres are 0.26 apart and each petal's radius is 0.17, so they
                    // overlap without gaps.
                    const Vector2 c{0.26f * std::sin(a), 0.26f * std::cos(a)};
                    d = Union(d, Circle(p, c, kCore * 0.34f));
                }
                return d;
            };
        case 13:
            return [](Vector2 p) {
                // The triangle's base lies inside the disc's upper half, so the union reads as a
                // drop with its tip at 0.5.
                const Vector2 tip[] = {{0, 0.5f}, {-0.3f, -0.05f}, {0.3f, -0.05f}};
                return Union(Circle(p, {0, -0.12f}, 0.31f), Polygon(p, tip));
            };
        case 14:
            return [](Vector2 p) {
                return Regular(p, kCenter, kCore * 0.85f, 8, platform::kPi / 8) - 0.02f;
            };
        // Kind 15 lands here: two discs of radius 0.225 that overlap by 0.05 in the middle.
        default:
            return [](Vector2 p) {
                return Union(Circle(p, {-0.2f, 0}, kCore * 0.45f),
                             Circle(p, {0.2f, 0}, kCore * 0.45f));
            };
    }
}

// Kinds count from 1, so kind k takes entry k - 1.
constexpr uint32_t kFoodColors[kFoodKinds] = {
    0xFF4D5E,  // red
    0xFFA53B,  // orange
    0xFFE14D,  // yellow
    0x58F27A,  // green
    0x3EE6F0,  // cyan
    0x5B8CFF,  // blue
    0xC36BFF,  // purple
    0xFF6FD0,  // pink
    0xB7FF3C,  // lime
    0x2FD6B0,  // teal
    0xFFF4C2,  // pale gold
    0xFF3DA8,  // magenta
    0x7FD8FF,  // sky
    0xFFC14D,  // amber
    0xFF8A7A,  // coral
};

}  // namespace

void Food(Raster& raster, int kind) {
    // Must come before the table lookup, which would otherwise read out of bounds for a kind such
    // as 0.
    kind = std::clamp(kind, 1, kFoodKinds);
    const Shape shape = ShapeOf(kind);
    const Color color = Hex(kFoodColors[kind - 1]);
    // The halo goes down first so that the solid body covers its middle.
    raster.Glow(shape, color.WithAlpha(0.55f), 0.48f);
    raster.FillShaded(shape, [&](Vector2 p) {
        // Hot white in the middle, the pellet's colour towards its edge.
        const float t = platform::Clamp01(p.Length() / (kCore * 0.9f));
        // Even the centre is a quarter coloured. At distance 0.225, t is 0.5 and the mix 0.625;
        // from 0.45 outwards it is the full colour.
        return platform::Lerp(Color{1, 1, 1, 1}, color, 0.25f + 0.75f * t);
    });
    // A small gloss spot at the upper left, added last to lie on top of the body.
    raster.Glow(
        [](Vector2 p) {
            return sdf::Circle(p, {-0.1f, 0.12f}, 0.03f);
        },
        Color{1, 1, 1, 0.8f}, 0.14f);
}

}  // namespace frontend::art
