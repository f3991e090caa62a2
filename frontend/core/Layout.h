#pragma once

#include "platform/math/Vector2.h"
#include "platform/ui/Widgets.h"

namespace frontend {

/// A rectangle in window pixels: (x, y) is its top-left corner and y grows downwards, as
/// window systems and browser canvases count.
struct ScreenRect {
    float x = 0, y = 0, width = 0, height = 0;

    bool Contains(float px, float py) const {
        return px >= x && py >= y && px <= x + width && py <= y + height;
    }
    platform::Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
};

/// Pass as `match` to fit the whole reference area in the window (the smaller ratio wins).
inline constexpr float kFitWhole = -1.0f;

/// Where a canvas's layout lands in the window: `scale` window pixels per reference unit; the
/// laid-out area (`rootWidth` × `rootHeight` reference units) has its top-left corner at
/// (`left`, `top`) pixels and covers `width` × `height` pixels.
struct CanvasFit {
    float scale = 0;
    float left = 0;
    float top = 0;
    float width = 0;       // pixels
    float height = 0;      // pixels
    float rootWidth = 0;   // reference units
    float rootHeight = 0;  // reference units
};

/// Letterbox: the reference area itself, scaled and centred on the axis where it is smaller
/// than the window. `match` kFitWhole takes min(w / refW, h / refH); 0..1 blends the width
/// ratio (0) and the height ratio (1) on a log scale. Sizes that are not positive and finite
/// give a scale of 0, so nothing is drawn or hit.
CanvasFit FitCanvas(float windowWidth, float windowHeight, float referenceWidth,
                    float referenceHeight, float match = kFitWhole);

/// Expand: the scale of FitCanvas, but the layout's area is the whole window (in reference
/// units), so anchors reach the window's edges: a full-screen dim covers it all and a corner
/// control sits in the corner whatever the window's shape. With `match` 0.5 a landscape
/// reference stays readable on a portrait phone, where fitting it whole would shrink the text
/// to a few pixels. At the reference's own shape it is the letterbox without bars.
CanvasFit ExpandCanvas(float windowWidth, float windowHeight, float referenceWidth,
                       float referenceHeight, float match);

/// An expanded fit drawn smaller where needed, so that at least `keepWidth` × `keepHeight`
/// reference units fit in the window (a size that is not positive and finite asks for
/// nothing); the layout's area is still the whole window.
CanvasFit KeepInView(const CanvasFit& fit, float keepWidth, float keepHeight);

/// How the window scales canvases: expand, halfway between matching width and height.
inline constexpr float kWindowCanvasMatch = 0.5f;

/// A rectangle in reference units (bottom-left origin, y up) in window pixels.
ScreenRect ToScreen(const CanvasFit& fit, const platform::Rect& reference);

/// A top-down orthographic view: world +X to the right, world +Z up the screen, the camera's
/// position at the centre of the window.
struct WorldView {
    float centerX = 0;  // world units
    float centerZ = 0;  // world units
    float pixelsPerUnit = 0;
    float screenWidth = 0;   // pixels
    float screenHeight = 0;  // pixels

    bool Valid() const { return pixelsPerUnit > 0; }
    platform::Vector2 WorldToScreen(float x, float z) const;
    /// The inverse of WorldToScreen: a pixel's world (x, z).
    platform::Vector2 ScreenToWorld(float px, float py) const;
    /// True when a circle of `radius` world units around (x, z) touches the window.
    bool Touches(float x, float z, float radius) const;
};

/// Where a held stick of `radiusPixels` is drawn: at home in the bottom-left corner of its
/// `zone` (window pixels, y down), as far from the corner as the sprint control sits from
/// the other one, and never past the zone's middle. The press that steers may start anywhere
/// in the zone; the picture stays out of the middle of the window, where the player's head is.
platform::Vector2 StickHome(const ScreenRect& zone, float radiusPixels);

/// `orthographicSize` is half the visible height in world units of a landscape (or square)
/// window, and half the visible width of a portrait one: half its shorter side. A size that
/// is not positive and finite gives an invalid view that shows nothing.
WorldView MakeWorldView(float cameraX, float cameraZ, float orthographicSize, float screenWidth,
                        float screenHeight);

}  // namespace frontend
