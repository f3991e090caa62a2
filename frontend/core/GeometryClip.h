#pragma once

#include <vector>

#include "frontend/core/Layout.h"
#include "platform/math/Color.h"

namespace frontend {

/// A corner of a coloured triangle, in window pixels.
struct ColorVertex {
    float x = 0;
    float y = 0;
    platform::Color color;
};

/// Cuts a list of triangles (three vertices each) down to the parts inside `rect`, with the
/// colours interpolated where an edge is cut, so the visible picture is unchanged. Shapes far
/// larger than the window (the arena floor seen from close up) then cost only what shows:
/// software rasterisers walk a triangle's whole extent otherwise.
std::vector<ColorVertex> ClipTriangles(const std::vector<ColorVertex>& triangles,
                                       const ScreenRect& rect);

/// Where the row at height `y` (pixels) crosses an ellipse with half-axes `a` (along its
/// right axis) and `b` (along its forward axis), centred at `center` and turned
/// `angleDegrees` clockwise: false when the row misses it, else `x0 <= x1`. Filling these
/// spans row by row fills the ellipse at the cost of what shows, at any size.
bool EllipseRowSpan(platform::Vector2 center, float a, float b, float angleDegrees, float y,
                    float& x0, float& x1);

}  // namespace frontend
