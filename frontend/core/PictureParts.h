#pragma once

// Shared pieces of the procedural pictures; only the picture files include this.

#include "frontend/core/Pictures.h"
#include "frontend/core/Raster.h"

namespace frontend::art {

/// A ball lit from the top left with a soft shadow below it, in greys, so a tint colours it.
void ShadedBall(Raster& raster, float radius = 0.9f);
/// An eye looking forward (up the picture): white with an outline, a pupil `lookUp` towards
/// the top, and a glint.
void Eye(Raster& raster, float x, float y, float radius, float lookUp = 0.08f);
/// A pair of eyes at ±x, y.
void Eyes(Raster& raster, float x, float y, float radius, float lookUp = 0.08f);

/// Food kind 1..kFoodKinds: a glowing pellet.
void Food(Raster& raster, int kind);
/// Face kind 1..kFaceKinds: the features drawn over the ball.
void FaceFeatures(Raster& raster, int kind);

/// A gold coin with a star, in its own colours.
void Coin(Raster& raster);
/// A white tick on a green disc, in its own colours.
void CheckMark(Raster& raster);

platform::Color Hex(uint32_t rgb, float alpha = 1.0f);

/// The controls' icons ("ui/pause", "ui/gear", ...): draws the named one and returns true, or
/// returns false for a name that is no icon.
bool UiIcon(std::string_view name, Raster& raster);
std::vector<std::string> UiIconNames();

}  // namespace frontend::art
