#pragma once

// The scene's tuning values in one place: sizes of what is drawn, the volumes that go with
// them, and the starting values the saved scene gives its components. World units unless
// stated; a snake is drawn at its `referenceScale` (about 1.1 at the starting length).
#include "platform/math/Color.h"

namespace scene::tuning {

// Snake parts. The volumes match the drawn discs so that a contact is what the player sees.
// A moving body stretches: neighbouring segments rest 0.2 scale units apart and trail by about
// 1.44 frames of travel more, 2.9 units at the fastest speed (Insane sprinting, 110 units per
// second). Segments 1.4 wide (1.5 at the starting scale) keep the space between two of them
// narrower than a segment even then; at 1.1 it was 1.4 segments wide.
inline constexpr float kHeadDiameter = 1.6f;
inline constexpr float kHeadRadius = kHeadDiameter * 0.5f;
inline constexpr float kSegmentDiameter = 1.4f;
inline constexpr float kSegmentRadius = kSegmentDiameter * 0.5f;

// Food is scaled by its value + 1 (3 to 7 for the field, 4 to 6 for pellets), so a field
// item is drawn 0.9 to 2.1 units wide; the volume matches the picture.
inline constexpr float kFoodRadius = 0.15f;

// Bots crawl at 20 units per second (40 sprinting), against the player's 25 at Normal, so a
// sprinting bot outruns the player and bots cut across its way; at the component's default of
// 5 they stood still beside the player. No code sets it.
inline constexpr float kBotSpeed = 20.0f;
// A bot's sensor: a head-centred sphere of 7 head units (7.6 world units at the starting scale,
// growing with the bot): it notices food and snakes about 0.4 s before its head gets there
// (0.2 s sprinting). At 3.5 units, right for bots of speed 5, fast bots died about six times a
// minute; at 7 fewer than one of the 35 dies a minute, as in a lively arena.
inline constexpr float kSensorRadius = 7.0f;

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

// The arena: its radius is the population's spawn circle (the component's default is 1000).
// Bots pick their roaming targets within 250 units of the centre whatever the arena's size, and
// 30 s after the start food lasts only near the camera (new food comes from sprinting and dying
// snakes), so outside that range an arena of 1000 was deserted: a player crossing it saw
// nothing for a minute and more. At 275 the whole arena is the bots' range.
inline constexpr float kArenaRadius = 275.0f;
// Small bots at the start (the component's default is 20; 10 medium and 5 big as by default):
// with 35 bots the view still stood empty for 5 to 9 s now and then once the first food had
// aged out; with 55 the longest such stretch in two minutes of play was under 3 s.
inline constexpr int kSmallBots = 40;

// The camera looks straight down from this height (an orthographic view does not depend on
// it, but the food that ages out measures its distance to the camera in 3D, so it stays low);
// its view size is half the window's shorter side. The view adds 10 × the snake's scale to the
// starting size: 24 gives 34.9 at the start (a view of 70 × 124 units), so the screen holds a
// bot or two and their food, and the camera's lag behind a sprinting head (0.18 s of travel, 20
// units at Insane) stays well inside the view; at 3 the head left the screen while sprinting.
// The view's half diagonal stays under the 100 units within which old food is kept until the
// snake is past 5000 points, so food never ages out on screen before that.
inline constexpr float kCameraHeight = 10.0f;
inline constexpr float kCameraStartSize = 24.0f;

// UI: laid out on a 1920 × 1080 reference canvas that the window scales to fit.
inline constexpr float kCanvasWidth = 1920;
inline constexpr float kCanvasHeight = 1080;

}  // namespace scene::tuning
