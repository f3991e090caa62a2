// The shop's small pictures: the coin that stands beside every balance and price, and the
// mark on the face that is applied. Both keep their own colours (they are overlays).
#include <cmath>

#include "frontend/core/PictureParts.h"

namespace frontend::art {
namespace {

using platform::Color;
using platform::Vector2;
using namespace sdf;

}  // namespace

void Coin(Raster& r) {
    r.Glow([](Vector2 p) { return Circle(p, {0, -0.06f}, 0.86f); }, Color{0, 0, 0, 0.35f}, 0.1f);
    r.Fill([](Vector2 p) { return Circle(p, {}, 0.9f); }, Hex(0xC77700));
    r.FillShaded(
        [](Vector2 p) {
            return Circle(p, {0, 0.03f}, 0.84f);
        },
        [](Vector2 p) {
            const float t = std::fmin(std::fmax((0.8f - p.y) / 1.6f, 0.0f), 1.0f);
            return platform::Lerp(Hex(0xFFE066), Hex(0xF59F00), t);
        });
    r.Fill(
        [](Vector2 p) {
            return std::fabs(Circle(p, {0, 0.03f}, 0.64f)) - 0.035f;
        },
        Hex(0xD98E04));
    r.Fill([](Vector2 p) { return Star(p, {0, 0.03f}, 0.42f, 0.19f, 5); }, Hex(0xFFF3BF));
    r.Glow([](Vector2 p) { return Circle(p, {-0.38f, 0.46f}, 0.05f); }, Color{1, 1, 1, 0.7f}, 0.2f);
}

void CheckMark(Raster& r) {
    r.Glow([](Vector2 p) { return Circle(p, {0, -0.06f}, 0.86f); }, Color{0, 0, 0, 0.35f}, 0.1f);
    r.Fill([](Vector2 p) { return Circle(p, {}, 0.9f); }, Color{1, 1, 1, 1});
    r.Fill([](Vector2 p) { return Circle(p, {}, 0.8f); }, Hex(0x2FB344));
    r.Fill(
        [](Vector2 p) {
            return Union(Capsule(p, {-0.42f, 0.02f}, {-0.12f, -0.3f}, 0.1f),
                         Capsule(p, {-0.12f, -0.3f}, {0.44f, 0.34f}, 0.1f));
        },
        Color{1, 1, 1, 1});
}

}  // namespace frontend::art
