#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/physics/VolumeView.h"

namespace platform::grid_extent {

/// World units added around every box, so that rounding in the box arithmetic can never lose
/// a pair that the sphere test finds.
inline constexpr double kBoxMargin = 1e-4;
/// Cell coordinates are clamped here, far beyond any arena, so that stray values stay integers.
inline constexpr double kCoordinateLimit = double(1 << 30);

/// Brings far-out (or NaN) coordinates back to the edge of the cell range.
inline double Clamp(double scaled) {
    return scaled > -kCoordinateLimit ? std::min(scaled, kCoordinateLimit) : -kCoordinateLimit;
}

/// Floor without a library call: shifted positive, truncation is the floor. `scaled` must lie
/// within the coordinate limit.
inline int32_t CellCoordinate(double scaled) {
    constexpr double kShift = 2 * kCoordinateLimit;
    return int32_t(int64_t(scaled + kShift) - int64_t(kShift));
}

/// The block of cells a sphere's box covers, before it is known to fit the grid's blocks.
struct Extent {
    int32_t column, row;
    int64_t columns, rows;
};

[[gnu::always_inline]] inline Extent Of(const Sphere& s, double inverseCell) {
    const double cx = double(s.x) * inverseCell, cz = double(s.z) * inverseCell;
    const double reach = (double(s.radius) + kBoxMargin) * inverseCell;
    double x0 = cx - reach, x1 = cx + reach, z0 = cz - reach, z1 = cz + reach;
    if (!(std::fabs(cx) + reach < kCoordinateLimit && std::fabs(cz) + reach < kCoordinateLimit))
        [[unlikely]] {
        x0 = Clamp(x0);
        x1 = Clamp(x1);
        z0 = Clamp(z0);
        z1 = Clamp(z1);
    }
    const int32_t column = CellCoordinate(x0), row = CellCoordinate(z0);
    return {column, row, int64_t(CellCoordinate(x1)) - column + 1,
            int64_t(CellCoordinate(z1)) - row + 1};
}

}  // namespace platform::grid_extent
