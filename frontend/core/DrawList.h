#pragma once

#include <string>
#include <vector>

#include "frontend/core/Layout.h"
#include "platform/math/Color.h"
#include "platform/scene/InstanceId.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Widgets.h"

namespace frontend {

/// One sprite as it lands in the window. Built from the scene once per frame and owned by
/// the list; it holds no pointers into the scene, so it outlives what it was built from.
struct SpriteDraw {
    std::string sprite;
    platform::Vector2 center;  // pixels
    float width = 0;           // pixels, along the object's right axis
    float length = 0;          // pixels, along its forward axis (the picture's top)
    float angleDegrees = 0;    // clockwise on screen; 0 keeps the picture's top up
    platform::Color color;
    int sortingOrder = 0;
    float worldY = 0;           // height: among one sorting order, higher is drawn later
    platform::InstanceId root;  // the root of the object's hierarchy: which snake it belongs to
};

enum class WidgetKind {
    Box,      // an Image without a sprite: a (rounded) box of its colour
    Picture,  // an Image with a sprite
    Text,     // a Label
    Field,    // an InputField's text or placeholder
    Stick,    // a Joystick's base and knob, drawn while it is held
    Hold,     // a HoldButton without an Image of its own: the default round control
};

/// One widget to draw, in draw order. `control` names the Button, HoldButton, InputField or
/// Joystick this draw belongs to (itself or the nearest one above it), so the back end can
/// show hover, press and focus; null when it belongs to none.
struct WidgetDraw {
    WidgetKind kind = WidgetKind::Box;
    ScreenRect rect;
    platform::Color color;
    std::string sprite;
    std::string text;
    bool placeholder = false;
    size_t caretByte = 0;  // a Field's caret: a byte offset into `text` (not the placeholder)
    float fontPixels = 0;
    platform::TextAlign align = platform::TextAlign::Center;
    bool bold = false;
    float cornerPixels = 0;
    float stickRadiusPixels = 0;
    bool disabled = false;  // a Button that is not interactable
    platform::InstanceId control;
    int layer = 0;  // the sort order of the canvas it belongs to
};

enum class TargetKind { Blocker, Button, Field, Stick, Hold };

/// Something a pointer can land on. A plain Image is a Blocker: it stops a press from
/// reaching what lies under it (a menu's panel over the joystick area); an Image inside a
/// control counts as that control.
struct HitTarget {
    TargetKind kind = TargetKind::Blocker;
    ScreenRect rect;
    platform::Ref<platform::Component> control;
    float stickRadiusPixels = 0;
    std::string holdButton;
};

struct DrawList {
    float width = 0;  // window pixels
    float height = 0;
    bool hasCamera = false;
    WorldView view;
    platform::Color background{0.08f, 0.09f, 0.12f, 1};
    std::vector<SpriteDraw> sprites;  // back to front
    std::vector<WidgetDraw> widgets;  // back to front
    std::vector<HitTarget> targets;   // back to front
};

/// Reads what the live scene holds for a window of `width` × `height` pixels: the first live
/// Camera's view, every live drawn sprite that touches the view (ordered by sorting order,
/// then by height), then every live Canvas by sort order with its live widgets in hierarchy
/// order, laid out by ExpandCanvas with `canvasMatch` and kept in view as the canvas asks; in a
/// window taller than wide, widgets whose layout has a portrait box take that placement.
DrawList BuildDrawList(const platform::Scene& scene, float width, float height,
                       float canvasMatch = kWindowCanvasMatch);

/// The topmost target under the point, or nullptr (a Blocker is returned like any target).
const HitTarget* HitTest(const DrawList& list, float x, float y);

}  // namespace frontend
