/*
 * Builds UI objects for the scene, each with its layout and widget components. Boxes come from
 * Centered, Fill or the caller, and MakeWidgetObject copies them into a RectLayout under a given
 * parent; MakePanel, MakeLabel and MakeButton then add their own components. A canvas comes first,
 * since the other makers need a parent, and PlaceUpright can later give an object a second box.
 */
#include "scene/UiBuilder.h"

#include <algorithm>

#include "scene/Tuning.h"

namespace scene {

using platform::GameObject;

namespace {
// Share of a pill control's height that its caption stays away from each end.
constexpr float kCaptionInset = 0.25f;
}  // namespace

// Both anchors sit on one point, so the size does not follow the parent. A 200 × 100 box moved by
// (10, 0) gets the offsets (-90, -50) and (110, 50).
Box Centered(float ax, float ay, float width, float height, float dx, float dy) {
    return {
        {ax, ay}, {ax, ay}, {dx - width / 2, dy - height / 2}, {dx + width / 2, dy + height / 2}};
}

// Anchors on opposite corners with no offsets make the box take its parent's size.
Box Fill() {
    return {{0, 0}, {1, 1}, {0, 0}, {0, 0}};
}

namespace {
GameObject& MakeWidgetObject(platform::Scene& s, const std::string& name, GameObject& parent,
                             const Box& box, bool active = true) {
    GameObject& o = s.CreateObject(name, &parent.transform(), active);
    auto& layout = o.AddComponent<platform::RectLayout>();
    layout.anchorMin = box.anchorMin;
    layout.anchorMax = box.anchorMax;
    layout.offsetMin = box.offsetMin;
    layout.offsetMax = box.offsetMax;
    return o;
}
}  // namespace

void PlaceUpright(GameObject& o, const Box& box) {
    auto* layout = o.GetComponent<platform::RectLayout>();
    if (!layout) {
        // Elsewhere it keeps filling its parent, as without a layout.
        layout = &o.AddComponent<platform::RectLayout>();
        const Box fill = Fill();
        layout->anchorMin = fill.anchorMin;
        layout->anchorMax = fill.anchorMax;
        layout->offsetMin = fill.offsetMin;
        layout->offsetMax = fill.offsetMax;
    }
    // Only the portrait box is written here; a layout that was already there keeps its normal one.
    layout->portrait =
        platform::LayoutBox{box.anchorMin, box.anchorMax, box.offsetMin, box.offsetMax};
}

GameObject& MakeCanvas(platform::Scene& s, const std::string& name, int sortOrder, bool active) {
    // With no parent the canvas is a root object, and it gets no RectLayout.
    GameObject& o = s.CreateObject(name, nullptr, active);
    auto& canvas = o.AddComponent<platform::Canvas>();
    canvas.referenceWidth = tuning::kCanvasWidth;
    canvas.referenceHeight = tuning::kCanvasHeight;
    canvas.sortOrder = sortOrder;
    o.AddComponent<platform::Panel>();
    return o;
}

GameObject& MakePanel(platform::Scene& s, const std::string& name, GameObject& parent,
                      const Box& box, platform::Color color, bool active, float cornerRadius) {
    GameObject& o = MakeWidgetObject(s, name, parent, box, active);
    auto& image = o.AddComponent<platform::Image>();
    image.color = color;
    image.cornerRadius = cornerRadius;
    o.AddComponent<platform::Panel>();
    return o;
}

platform::Label& MakeLabel(platform::Scene& s, const std::string& name, GameObject& parent,
                           const Box& box, const std::string& text, float fontSize,
                           platform::Color color, bool bold) {
    GameObject& o = MakeWidgetObject(s, name, parent, box);
    auto& label = o.AddComponent<platform::Label>();
    label.text = text;
    label.fontSize = fontSize;
    label.color = color;
    label.bold = bold;
    return label;
}

platform::Button& MakeButton(platform::Scene& s, const std::string& name, GameObject& parent,
                             const Box& box, const std::string& caption, platform::Color color,
                             platform::Binding onClick) {
    GameObject& o = MakeWidgetObject(s, name, parent, box);
    auto& image = o.AddComponent<platform::Image>();
    image.color = color;
    // Half the height rounds the ends fully. The height is read from the offsets alone, so it is
    // the true one only where both vertical anchors are equal, as Centered makes them.
    image.cornerRadius = (box.offsetMax.y - box.offsetMin.y) / 2;
    auto& button = o.AddComponent<platform::Button>();
    button.onClick = std::move(onClick);
    // The caption keeps clear of the pill's rounded ends: a long one is set smaller to fit
    // the straight part instead of running into the curve. A round control keeps its whole
    // box for its glyph.
    const float width = box.offsetMax.x - box.offsetMin.x;
    const float height = box.offsetMax.y - box.offsetMin.y;
    // At 300 × 80 half the excess width is 110, cut to 80 × 0.25 = 20 a side; at 100 × 80 it is
    // 10. A square gives 0, and so does a box taller than wide, through the lower bound.
    const float inset = std::clamp((width - height) * 0.5f, 0.0f, height * kCaptionInset);
    MakeLabel(s, name + " Caption", o, {{0, 0}, {1, 1}, {inset, 0}, {-inset, 0}}, caption, 44,
              {1, 1, 1, 1}, true);
    return button;
}

}  // namespace scene
