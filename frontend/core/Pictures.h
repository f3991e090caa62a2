#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "frontend/core/Raster.h"

namespace frontend {

/// A named picture of the game's own art, drawn in code. `tinted` is multiplied by the
/// sprite's colour (a snake's segments take their palette colour); `overlay`, drawn over it
/// when present, keeps its own colours (eyes, glasses) and takes only the sprite's alpha.
struct Picture {
    PixelImage tinted;
    PixelImage overlay;
};

inline constexpr int kFoodKinds = 15;  // "food/1" .. "food/15"
inline constexpr int kFaceKinds = 20;  // "face/1" .. "face/20"

/// Pictures the window itself uses for its controls.
inline constexpr std::string_view kPlainDisc = "ui/disc";
inline constexpr std::string_view kStickBase = "ui/stick-base";
inline constexpr std::string_view kStickKnob = "ui/stick-knob";
inline constexpr std::string_view kSprintIcon = "ui/sprint";
/// Pictures the scene's widgets name (they keep their own colours).
inline constexpr std::string_view kCoinIcon = "ui/coin";
inline constexpr std::string_view kCheckMark = "ui/check";
/// Pictures the window lays under or over the world: a solid disc whose edge fades out (the
/// outline of the player's snake, the glow of the snake that killed them) and a thin ring.
inline constexpr std::string_view kGlow = "fx/glow";
inline constexpr std::string_view kRing = "fx/ring";

/// Every picture that has art of its own, in a fixed order.
std::vector<std::string> PictureNames();

/// The picture for `name`, `size` pixels a side; a name without art of its own (including
/// the empty name) gets the plain disc.
Picture MakePicture(std::string_view name, int size);

}  // namespace frontend
