/*
 * Converts between window pixels, canvas reference units and world units. FitCanvas finds a scale,
 * ExpandCanvas stretches that fit over the window, KeepInView may shrink it, and ToScreen places
 * rectangles with the result. MakeWorldView does the same job for the arena's camera. In both
 * halves a factor of 0 marks unusable input, and later steps test for it before they divide.
 */
#include "frontend/core/Layout.h"

#include <algorithm>
#include <cmath>

namespace frontend {
namespace {

bool PositiveFinite(float v) {
    return std::isfinite(v) && v > 0;
}

}  // namespace

CanvasFit FitCanvas(float windowWidth, float windowHeight, float referenceWidth,
                    float referenceHeight, float match) {
    if (!PositiveFinite(windowWidth) || !PositiveFinite(windowHeight) ||
        !PositiveFinite(referenceWidth) || !PositiveFinite(referenceHeight))
        return {};
    const float byWidth = windowWidth / referenceWidth;
    const float byHeight = windowHeight / referenceHeight;
    float scale;
    // Any negative match, and NaN, means fit whole. An 800x600 window over a 400x200 reference has
    // ratios 2 and 3: fitting whole takes 2, a match of 0.5 gives the square root of 6, about
    // 2.45.
    if (match < 0 || std::isnan(match)) {
        scale = std::min(byWidth, byHeight);
    } else {
        const float t = std::clamp(match, 0.0f, 1.0f);
        // Blending logarithms makes opposite ratios cancel: 0.5 and 2 meet at 1, not at 1.25. The
        // size check above keeps both logarithms finite.
        scale = std::exp(std::lerp(std::log(byWidth), std::log(byHeight), t));
    }
    CanvasFit fit;
    fit.scale = scale;
    fit.width = referenceWidth * scale;
    fit.height = referenceHeight * scale;
    // The margin goes negative when a blended scale makes the area larger than the window: 400
    // units at 2.45 are 980 pixels, so in an 800 pixel window left is -90.
    fit.left = (windowWidth - fit.width) * 0.5f;
    fit.top = (windowHeight - fit.height) * 0.5f;
    fit.rootWidth = referenceWidth;
    fit.rootHeight = referenceHeight;
    return fit;
}

CanvasFit ExpandCanvas(float windowWidth, float windowHeight, float referenceWidth,
                       float referenceHeight, float match) {
    CanvasFit fit = FitCanvas(windowWidth, windowHeight, referenceWidth, referenceHeight, match);
    // Written as a negation so that NaN is turned away along with 0, before the divisions below.
    if (!(fit.scale > 0)) return fit;
    fit.left = fit.top = 0;
    fit.width = windowWidth;
    fit.height = windowHeight;
    fit.rootWidth = windowWidth / fit.scale;
    fit.rootHeight = windowHeight / fit.scale;
    return fit;
}

CanvasFit KeepInView(const CanvasFit& fit, float keepWidth, float keepHeight) {
    if (!(fit.scale > 0)) return fit;
    float scale = fit.scale;
    // Each quotient is the largest scale at which that size still fits, and the smallest of the
    // three wins. At scale 2 in an 800 pixel wide window, keeping 500 units lowers the scale to
    // 1.6.
    if (PositiveFinite(keepWidth)) scale = std::min(scale, fit.width / keepWidth);
    if (PositiveFinite(keepHeight)) scale = std::min(scale, fit.height / keepHeight);
    CanvasFit kept = fit;
    kept.scale = scale;
    kept.rootWidth = fit.width / scale;
    kept.rootHeight = fit.height / scale;
    return kept;
}

ScreenRect ToScreen(const CanvasFit& fit, const platform::Rect& reference) {
    ScreenRect r;
    r.x = fit.left + reference.x * fit.scale;
    r.width = reference.width * fit.scale;
    r.height = reference.height * fit.scale;
    // Reference y counts up from the bottom of the area; pixels count down from its top.
    r.y = fit.top + fit.height - (reference.y + reference.height) * fit.scale;
    return r;
}

platform::Vector2 WorldView::WorldToScreen(float x, float z) const {
    return {screenWidth * 0.5f + (x - centerX) * pixelsPerUnit,
            screenHeight * 0.5f - (z - centerZ) * pixelsPerUnit};
}

platform::Vector2 WorldView::ScreenToWorld(float px, float py) const {
    // Without a scale there is nothing to divide by, so each pixel maps to the camera's position.
    if (!Valid()) return {centerX, centerZ};
    return {centerX + (px - screenWidth * 0.5f) / pixelsPerUnit,
            centerZ - (py - screenHeight * 0.5f) / pixelsPerUnit};
}

bool WorldView::Touches(float x, float z, float radius) const {
    if (!Valid() || !std::isfinite(x) || !std::isfinite(z)) return false;
    // Widening the half extents by the radius reduces the test to one point, the circle's centre,
    // against a box.
    const float halfW = screenWidth * 0.5f / pixelsPerUnit + radius;
    const float halfH = screenHeight * 0.5f / pixelsPerUnit + radius;
    return std::fabs(x - centerX) <= halfW && std::fabs(z - centerZ) <= halfH;
}

WorldView MakeWorldView(float cameraX, float cameraZ, float orthographicSize, float screenWidth,
                        float screenHeight) {
    WorldView view;
    view.centerX = cameraX;
    view.centerZ = cameraZ;
    view.screenWidth = screenWidth;
    view.screenHeight = screenHeight;
    // The size spans the shorter side: a portrait window shows the landscape view turned, the
    // same area, where spanning its height would leave a strip half as wide.
    const float shorter = std::min(screenWidth, screenHeight);
    // When a value fails here pixelsPerUnit stays 0, which is what Valid() tests. A 1280x720
    // window with size 10 gets 720 / 20 = 36 pixels per unit.
    if (PositiveFinite(orthographicSize) && PositiveFinite(shorter) && std::isfinite(cameraX) &&
        std::isfinite(cameraZ))
        view.pixelsPerUnit = shorter / (2.0f * orthographicSize);
    return view;
}

platform::Vector2 StickHome(const ScreenRect& zone, float radiusPixels) {
    // The sprint control's centre lies 190 and 170 reference units from its corner, 1.7 and
    // 1.55 of the stick's radius of 110.
    const float r = std::isfinite(radiusPixels) && radiusPixels > 0 ? radiusPixels : 0;
    const platform::Vector2 middle = zone.Center();
    // Pixel y grows downwards, so the middle is an upper limit for x but a lower limit for y. In a
    // zone 300 wide, a radius of 100 asks for x 170 and gets 150.
    return {std::min(zone.x + 1.7f * r, middle.x),
            std::max(zone.y + zone.height - 1.55f * r, middle.y)};
}

}  // namespace frontend
