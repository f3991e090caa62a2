#pragma once

// The scene's tuning values in one place: sizes of what is drawn, the volumes that go with
// them, and the starting values the saved scene gives its components. World units unless
// stated; a snake is drawn at its `referenceScale` (about 1.1 at the starting length).
#include "platform/math/Color.h"

namespace scene::tuning {

// Snake parts. The volumes match the drawn discs so that a contact is what the player sees.
inline constexpr float kHeadDiameter = 1.25f;
inline constexpr float kHeadRadius = kHeadDiameter * 0.5f;
inline constexpr float kSegmentDiameter = 1.1f;
inline constexpr float kSegmentRadius = kSegmentDiameter * 0.5f;

// Food is scaled by its value + 1 (3 to 7 for the field, 4 to 6 for pellets), so a field
// item is drawn 0.9 to 2.1 units wide; the volume matches the picture.
inline constexpr float kFoodRadius = 0.15f;

// A bot's sensor: a head-centred sphere of 3.5 head units (3.8 world units at the starting
// scale, growing with the bot): it notices food and snakes half a second to a second before
// its head gets there (5 units per second, 10 sprinting). Twice as wide made bots so shy that
// in five minutes of play none crashed; at this size a few do, as in a lively arena.
inline constexpr float kSensorRadius = 3.5f;
// Bots crawl at the player's starting speed; no code sets it.
inline constexpr float kBotSpeed = 5.0f;

// The trigger grid's cell edge in mean radii of the volumes. Food rests while segments stream
// past it, so moves from cell to cell dominate: cells of 16 mean radii, twice the engine's
// default, made whole frames 5-8% faster at every arena size.
inline constexpr float kPhysicsCellSpan = 16.0f;

// Heads take no colour from the palettes; a warm light tone sets them off from any body.
inline constexpr platform::Color kHeadColor = platform::Color::FromHex(0xFFE8A3);

// The player's snake as the scene saves it (the difficulty mode replaces its speed).
inline constexpr float kPlayerSpeed = 5.0f;

// Draw layers: the arena floor under everything, food under snakes, the player's snake above
// bots.
inline constexpr int kFloorLayer = -100;
inline constexpr int kFoodLayer = -10;
inline constexpr int kBotLayer = 0;
inline constexpr int kPlayerLayer = 10;

// The arena: its radius is the population's spawn circle.
inline constexpr float kArenaRadius = 1000.0f;

// The camera looks straight down from this height (an orthographic view does not depend on
// it, but the food that ages out measures its distance to the camera in 3D, so it stays low);
// its view size is half the visible height.
inline constexpr float kCameraHeight = 10.0f;
inline constexpr float kCameraStartSize = 3.0f;

// UI: laid out on a 1920 × 1080 reference canvas that the window scales to fit.
inline constexpr float kCanvasWidth = 1920;
inline constexpr float kCanvasHeight = 1080;

}  // namespace scene::tuning
