#pragma once

#include <string>

#include "platform/math/Color.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Widgets.h"

namespace scene {

/// Small helpers that keep the scene's UI description readable: each call makes one object
/// with its layout and widget.
struct Box {
    platform::Vector2 anchorMin{0.5f, 0.5f};
    platform::Vector2 anchorMax{0.5f, 0.5f};
    platform::Vector2 offsetMin{-50, -50};
    platform::Vector2 offsetMax{50, 50};
};

/// A box of `width` × `height` reference units centred on the anchor point (ax, ay), moved by
/// (dx, dy).
Box Centered(float ax, float ay, float width, float height, float dx = 0, float dy = 0);
/// The whole parent.
Box Fill();

/// Gives the object's layout a second box, taken in a window taller than wide.
void PlaceUpright(platform::GameObject& o, const Box& box);

platform::GameObject& MakeCanvas(platform::Scene& s, const std::string& name, int sortOrder,
                                 bool active);
platform::GameObject& MakePanel(platform::Scene& s, const std::string& name,
                                platform::GameObject& parent, const Box& box, platform::Color color,
                                bool active = true, float cornerRadius = 24);
platform::Label& MakeLabel(platform::Scene& s, const std::string& name,
                           platform::GameObject& parent, const Box& box, const std::string& text,
                           float fontSize, platform::Color color = {1, 1, 1, 1}, bool bold = false);
platform::Button& MakeButton(platform::Scene& s, const std::string& name,
                             platform::GameObject& parent, const Box& box,
                             const std::string& caption, platform::Color color,
                             platform::Binding onClick);

}  // namespace scene
