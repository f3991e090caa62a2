#pragma once

#include <cstdint>

#include "platform/math/MathUtil.h"

namespace platform {

/// A linear RGBA colour, each channel nominally in [0, 1]; the default is opaque white so a
/// fresh sprite or label shows its texture or glyphs untinted.
struct Color {
    float r = 1;
    float g = 1;
    float b = 1;
    float a = 1;

    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }

    /// From 8-bit channels as scene data stores them (255 -> 1.0).
    static constexpr Color FromRgba8(uint8_t red, uint8_t green, uint8_t blue,
                                     uint8_t alpha = 255) {
        return {red / 255.0f, green / 255.0f, blue / 255.0f, alpha / 255.0f};
    }
    /// From 0xRRGGBB; higher bits are ignored and alpha is the separate argument.
    static constexpr Color FromHex(uint32_t rgb, float alpha = 1.0f) {
        return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f,
                alpha};
    }

    constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
};

/// Channel-wise a + (b - a) * t with t clamped to [0, 1].
constexpr Color Lerp(const Color& a, const Color& b, float t) {
    return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}

/// Exact: colours come from data and blends that end on their targets, so no tolerance.
constexpr bool operator==(const Color& x, const Color& y) {
    return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
}
constexpr bool operator!=(const Color& x, const Color& y) {
    return !(x == y);
}

}  // namespace platform
