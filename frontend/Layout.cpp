/*
 * Computes where things land in the window. FitCanvas scales and centres a reference area and
 * ToScreen places rectangles in it, while MakeWorldView sets up the camera's mapping that the
 * WorldView methods use in both directions.
 */
#include "frontend/Layout.h"

#include <algorithm>
#include <cmath>

namespace frontend {
namespace {

bool PositiveFinite(float v) { return std::isfinite(v) && v > 0; }

}  // namespace

CanvasFit FitCanvas(float windowWidth, float windowHeight, float referenceWidth,
                    float referenceHeight, float match) {
    if (!PositiveFinite(windowWidth) || !PositiveFinite(windowHeight) ||
        !PositiveFinite(referenceWidth) || !PositiveFinite(referenceHeight))
        return {};
    const float byWidth = windowWidth / referenceWidth;
    const float byHeight = windowHeight / referenceHeight;
    float scale;
    // A negative or NaN match takes the smaller scale, so the whole reference area fits in the
    // window.
    if (match < 0 || std::isnan(match)) {
        scale = std::min(byWidth, byHeight);
    } else {
        const float t = std::clamp(match, 0.0f, 1.0f);
        // Blending logarithms treats doubling and halving alike: scales 2 and 0.5 at t = 0.5 give
        // 1, where a plain average would give 1.25.
        scale = std::exp(std::lerp(std::log(byWidth), std::log(byHeight), t));
    }
    CanvasFit fit;
    fit.scale = scale;
    fit.width = referenceWidth * scale;
    fit.height = referenceHeight * scale;
    // Negative when the area is wider than the window, which cuts both sides equally.
    fit.left = (windowWidth - fit.width) * 0.5f;
    fit.top = (windowHeight - fit.height) * 0.5f;
    return fit;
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
    // Answers with the camera's point rather than divide by the scale of a view that is not valid.
    if (!Valid()) return {centerX, centerZ};
    return {centerX + (px - screenWidth * 0.5f) / pixelsPerUnit,
            centerZ - (py - screenHeight * 0.5f) / pixelsPerUnit};
}

bool WorldView::Touches(float x, float z, float radius) const {
    if (!Valid() || !std::isfinite(x) || !std::isfinite(z)) return false;
    // Growing the half extents by the radius keeps an object whose centre is outside the view but
    // whose edge reaches in.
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
    // The window's height spans twice orthographicSize: 600 pixels at size 5 give 60 pixels per
    // unit. Input that fails these checks leaves pixelsPerUnit at its default.
    if (PositiveFinite(orthographicSize) && PositiveFinite(screenHeight) &&
        std::isfinite(cameraX) && std::isfinite(cameraZ))
        view.pixelsPerUnit = screenHeight / (2.0f * orthographicSize);
    return view;
}

}  // namespace frontend
