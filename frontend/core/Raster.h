#pragma once

#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Vector2.h"

namespace frontend {

/// An RGBA picture in memory: straight (not premultiplied) alpha, rows from top to bottom,
/// four bytes a pixel in the order R, G, B, A.
struct PixelImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    bool Empty() const { return rgba.empty(); }
};

/// Signed distances to shapes in picture units, negative inside: the pictures are built by
/// combining them, and the raster turns a distance into anti-aliased coverage.
namespace sdf {

using platform::Vector2;

float Circle(Vector2 p, Vector2 center, float radius);
float Ellipse(Vector2 p, Vector2 center, float rx, float ry);
/// A box of half-size `half`, its corners rounded by `round` (within the box).
float Box(Vector2 p, Vector2 center, Vector2 half, float round = 0);
/// A segment from a to b thickened by `radius`.
float Capsule(Vector2 p, Vector2 a, Vector2 b, float radius);
/// A closed polygon (either winding).
float Polygon(Vector2 p, std::span<const Vector2> corners);
/// A star of `points` tips, the first tip at `rotation` radians from +y, clockwise.
float Star(Vector2 p, Vector2 center, float outer, float inner, int points, float rotation = 0);
/// A regular polygon with `sides` corners on a circle of `radius`, the first at `rotation`.
float Regular(Vector2 p, Vector2 center, float radius, int sides, float rotation = 0);
/// A stroke along the circle of `radius` from angle `from` to `to` (radians, counter-clockwise
/// from +x), `halfWidth` either side.
float Arc(Vector2 p, Vector2 center, float radius, float from, float to, float halfWidth);
/// A heart `size` across, point down.
float Heart(Vector2 p, Vector2 center, float size);

inline float Union(float a, float b) {
    return a < b ? a : b;
}
inline float Subtract(float a, float b) {
    return a > -b ? a : -b;
}
inline float Intersect(float a, float b) {
    return a > b ? a : b;
}

}  // namespace sdf

/// A square drawing surface for the game's procedural pictures. Coordinates run from -1 to 1
/// on both axes with +y up, so a sprite's forward is the picture's top. Every shape is given
/// as a signed distance, which makes its edge smooth at any size.
class Raster {
  public:
    explicit Raster(int size);
    int Size() const { return size_; }

    /// Paints `color` over what is there, where the distance is negative.
    template <typename Distance>
    void Fill(Distance distance, platform::Color color) {
        FillShaded(distance, [&](platform::Vector2) { return color; });
    }
    /// Like Fill, with the colour chosen per point (gradients, shading).
    template <typename Distance, typename Shade>
    void FillShaded(Distance distance, Shade shade) {
        ForEach([&](platform::Vector2 p, int index) {
            const float coverage = std::fmin(std::fmax(0.5f - distance(p) / unit_, 0.0f), 1.0f);
            if (coverage > 0) Blend(index, shade(p), coverage);
        });
    }
    /// A soft halo: `color` at the shape's edge and inside, fading out over `reach` units.
    template <typename Distance>
    void Glow(Distance distance, platform::Color color, float reach) {
        ForEach([&](platform::Vector2 p, int index) {
            const float d = distance(p);
            const float t = d <= 0 ? 1.0f : std::fmax(0.0f, 1.0f - d / reach);
            if (t > 0) Blend(index, color, t * t);
        });
    }

    PixelImage ToImage() const;

  private:
    template <typename Visit>
    void ForEach(Visit visit) {
        for (int j = 0; j < size_; ++j)
            for (int i = 0; i < size_; ++i)
                visit(platform::Vector2{-1 + (i + 0.5f) * unit_, 1 - (j + 0.5f) * unit_},
                      j * size_ + i);
    }
    void Blend(int index, platform::Color color, float coverage);

    int size_;
    float unit_;                 // picture units per pixel
    std::vector<float> premul_;  // premultiplied RGBA
};

}  // namespace frontend
