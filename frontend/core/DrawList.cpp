/*
 * Turns the live scene into a flat list of sprites, widgets and press areas in window pixels.
 * BuildDrawList first sets the view from the camera, because both the sprites and the widgets
 * anchored over the world are placed through it. CollectWidgets then takes the canvases from low
 * to high sort order and walks each one's objects depth first, adding to the same list. HitTest
 * reads the press areas backwards, so the order of the walk also decides which control answers a
 * press.
 */
#include "frontend/core/DrawList.h"

#include <algorithm>
#include <cmath>

#include "platform/math/Quaternion.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/WorldAnchor.h"

namespace frontend {
namespace {

using platform::GameObject;

// Needs list.view to be set already, since it culls and places through it. World x and z become
// the screen position; world y serves just to order the sprites.
void CollectSprites(const platform::Scene& scene, DrawList& list) {
    for (const platform::SpriteRenderer* renderer : scene.FindAll<platform::SpriteRenderer>()) {
        // Written as a negated comparison so that a NaN alpha is skipped too.
        if (!renderer->drawn || !(renderer->color.a > 0)) continue;
        const platform::Transform& t = renderer->transform();
        const platform::Vector3 position = t.Position();
        const platform::Vector3 scale = t.LossyScale();
        const float width = std::fabs(renderer->size.x * scale.x);
        // The sprite lies flat on the ground, so its second side follows the z scale. The absolute
        // value keeps a mirrored object's size positive.
        const float length = std::fabs(renderer->size.y * scale.z);
        if (!std::isfinite(width) || !std::isfinite(length) || !std::isfinite(position.y)) continue;
        // Half the diagonal covers the sprite at whatever angle it is turned: a 3 by 4 sprite gets
        // 2.5.
        const float radius = 0.5f * std::hypot(width, length);
        if (!list.view.Touches(position.x, position.z, radius)) continue;
        SpriteDraw draw;
        draw.sprite = renderer->sprite;
        draw.center = list.view.WorldToScreen(position.x, position.z);
        draw.width = width * list.view.pixelsPerUnit;
        draw.length = length * list.view.pixelsPerUnit;
        draw.angleDegrees = platform::Yaw(t.Rotation()) * platform::kRadToDeg;
        // A broken rotation still draws the sprite, unturned.
        if (!std::isfinite(draw.angleDegrees)) draw.angleDegrees = 0;
        draw.color = renderer->color;
        draw.sortingOrder = renderer->sortingOrder;
        draw.worldY = position.y;
        // The root's id is shared by all parts of one object tree, which lets AddDisplays find the
        // sprites of a snake.
        draw.root = renderer->transform().Root().gameObject().GetInstanceId();
        list.sprites.push_back(std::move(draw));
    }
    // Lower sorting orders come first, then lower world y. Being stable, the sort leaves full ties
    // in the order FindAll gave, so equal sprites do not swap places through sorting.
    std::stable_sort(list.sprites.begin(), list.sprites.end(),
                     [](const SpriteDraw& a, const SpriteDraw& b) {
                         if (a.sortingOrder != b.sortingOrder)
                             return a.sortingOrder < b.sortingOrder;
                         return a.worldY < b.worldY;
                     });
}

bool Finite(const ScreenRect& r) {
    return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) &&
           std::isfinite(r.height);
}

// A null component means no control. The kind is then Blocker, so a picture outside any control
// still gets a press area.
struct Control {
    platform::Component* component = nullptr;
    TargetKind kind = TargetKind::Blocker;
};

// The first match wins, so an object with both a Button and a HoldButton counts as a Button. The
// kind tells the later static casts which type the component has.
Control ControlOf(const GameObject& object) {
    if (auto* c = object.GetComponent<platform::Button>()) return {c, TargetKind::Button};
    if (auto* c = object.GetComponent<platform::HoldButton>()) return {c, TargetKind::Hold};
    if (auto* c = object.GetComponent<platform::InputField>()) return {c, TargetKind::Field};
    if (auto* c = object.GetComponent<platform::Joystick>()) return {c, TargetKind::Stick};
    return {};
}

class CanvasWalker {
  public:
    CanvasWalker(DrawList& list, const CanvasFit& fit, int layer)
        : list_(list), fit_(fit), layer_(layer) {}

    // Adds the object's own widgets before those of its children, so children come later in the
    // list and win in HitTest. An object that is not live ends the walk for its whole subtree.
    void Walk(const GameObject& object, Control inherited, bool isRoot) {
        if (!object.IsLive()) return;
        if (!isRoot && object.GetComponent<platform::Canvas>()) return;  // drawn on its own
        const Control own = ControlOf(object);
        // The nearest control counts: a picture inside a button presses that button, unless it has
        // a control of its own.
        const Control control = own.component ? own : inherited;
        ScreenRect rect =
            ToScreen(fit_, platform::ResolveRectIn(object, fit_.rootWidth, fit_.rootHeight));
        rect.x += shift_.x;
        rect.y += shift_.y;
        // Kept so that both ways out below can restore it; otherwise an anchored widget would also
        // move the siblings walked after it.
        const platform::Vector2 outerShift = shift_;
        // A layout with broken numbers hides its widget and what is inside it.
        if (!Anchor(object, rect) || !Finite(rect)) {
            shift_ = outerShift;
            return;
        }
        const bool hasImage = AddImage(object, rect, control);
        AddField(object, rect);
        AddLabel(object, rect, control);
        AddControl(rect, own, hasImage);
        for (const platform::Transform* child : object.transform().Children())
            Walk(child->gameObject(), control, false);
        shift_ = outerShift;
    }

  private:
    // A widget pinned over the world moves to its target's place on screen, and what is
    // inside it moves with it; false when it has nothing to follow and is not drawn.
    bool Anchor(const GameObject& object, ScreenRect& rect) {
        const auto* anchor = object.GetComponent<platform::WorldAnchor>();
        if (!anchor) return true;
        const platform::Transform* target = anchor->target.Get();
        if (!target || !target->gameObject().IsLive() || !list_.view.Valid()) return false;
        const platform::Vector3 at = target->Position();
        // Lift grows with the target's scale, so the widget keeps clear of a target that gets
        // bigger. Adding it to z moves the widget up the screen.
        const float lift = anchor->lift * std::fabs(target->LossyScale().x);
        const platform::Vector2 c = list_.view.WorldToScreen(at.x, at.z + lift);
        const platform::Vector2 moved{c.x - rect.width * 0.5f, c.y - rect.height * 0.5f};
        // The rectangle already contains the outer shift, so adding the difference puts nested
        // anchors on their own targets too. A box moved from (100, 50) to (300, 80) adds (200,
        // 30).
        shift_ = shift_ + platform::Vector2{moved.x - rect.x, moved.y - rect.y};
        rect.x = moved.x;
        rect.y = moved.y;
        return true;
    }

    WidgetDraw Start(WidgetKind kind, const ScreenRect& rect, const Control& control) const {
        WidgetDraw draw;
        draw.kind = kind;
        draw.rect = rect;
        draw.layer = layer_;
        if (control.component) draw.control = control.component->GetInstanceId();
        return draw;
    }

    // Returns whether a picture was added, which AddControl uses to decide if a hold control needs
    // a drawing of its own.
    bool AddImage(const GameObject& object, const ScreenRect& rect, const Control& control) {
        const auto* image = object.GetComponent<platform::Image>();
        if (!image || !image->drawn || !(image->color.a > 0)) return false;
        WidgetDraw draw =
            Start(image->sprite.empty() ? WidgetKind::Box : WidgetKind::Picture, rect, control);
        draw.color = image->color;
        draw.sprite = image->sprite;
        draw.cornerPixels = std::max(0.0f, image->cornerRadius * fit_.scale);
        // The control may be inherited, so the pictures inside a button that cannot be pressed are
        // marked disabled as well.
        if (control.kind == TargetKind::Button)
            draw.disabled = !static_cast<const platform::Button*>(control.component)->interactable;
        list_.widgets.push_back(std::move(draw));
        // With no control this adds a Blocker, so a plain panel stops a press from reaching what
        // lies beneath it.
        AddTarget(control, rect);
        return true;
    }

    void AddField(const GameObject& object, const ScreenRect& rect) {
        auto* field = object.GetComponent<platform::InputField>();
        if (!field) return;
        WidgetDraw draw = Start(WidgetKind::Field, rect, {field, TargetKind::Field});
        // An empty field shows its placeholder text at half the text colour's alpha, with the
        // caret at the start.
        draw.placeholder = field->Text().empty();
        draw.text = draw.placeholder ? field->placeholder : field->Text();
        draw.caretByte = draw.placeholder ? 0 : field->CaretByte();
        draw.color = field->textColor;
        if (draw.placeholder) draw.color.a *= 0.5f;
        draw.fontPixels = field->fontSize * fit_.scale;
        draw.align = platform::TextAlign::Left;
        list_.widgets.push_back(std::move(draw));
    }

    // Adds no press area: a press on the text goes to whatever area lies under it.
    void AddLabel(const GameObject& object, const ScreenRect& rect, const Control& control) {
        const auto* label = object.GetComponent<platform::Label>();
        if (!label || label->text.empty() || !(label->color.a > 0)) return;
        WidgetDraw draw = Start(WidgetKind::Text, rect, control);
        draw.text = label->text;
        draw.color = label->color;
        draw.fontPixels = label->fontSize * fit_.scale;
        draw.align = label->align;
        draw.bold = label->bold;
        list_.widgets.push_back(std::move(draw));
    }

    void AddControl(const ScreenRect& rect, const Control& own, bool hasImage) {
        if (!own.component) return;
        // A stick gets its own widget even when the object has an image, while a hold control gets
        // one just when no image was drawn for it.
        if (own.kind == TargetKind::Stick) {
            WidgetDraw draw = Start(WidgetKind::Stick, rect, own);
            draw.stickRadiusPixels = StickRadius(own.component);
            list_.widgets.push_back(std::move(draw));
        } else if (own.kind == TargetKind::Hold && !hasImage) {
            list_.widgets.push_back(Start(WidgetKind::Hold, rect, own));
        }
        // The control's own rectangle answers presses even where no picture covers it.
        AddTarget(own, rect);
    }

    // The rectangle that answers presses for a control, with what its kind needs.
    void AddTarget(const Control& control, const ScreenRect& rect) {
        HitTarget target;
        target.kind = control.kind;
        target.rect = rect;
        target.control = control.component;
        if (control.kind == TargetKind::Hold)
            target.holdButton = static_cast<const platform::HoldButton*>(control.component)->button;
        if (control.kind == TargetKind::Stick)
            target.stickRadiusPixels = StickRadius(control.component);
        list_.targets.push_back(std::move(target));
    }

    float StickRadius(const platform::Component* joystick) const {
        const float r = static_cast<const platform::Joystick*>(joystick)->radius * fit_.scale;
        // A broken radius becomes 0, for which StickFromDrag gives the centre.
        return std::isfinite(r) && r > 0 ? r : 0;
    }

    DrawList& list_;
    // Held by reference, so the fit must outlive the walker; CollectWidgets keeps it in a local
    // while a temporary walker runs.
    const CanvasFit& fit_;
    platform::Vector2 shift_;  // pixels: where an anchored widget above has moved its contents
    int layer_;
};

void CollectWidgets(const platform::Scene& scene, DrawList& list, float match) {
    std::vector<platform::Canvas*> canvases = scene.FindAll<platform::Canvas>();
    // Leaves the widgets in rising layer order, which AddDisplays relies on to find its place
    // among them. Canvases with equal sort order stay as FindAll gave them.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const platform::Canvas* a, const platform::Canvas* b) {
                         return a->sortOrder < b->sortOrder;
                     });
    for (const platform::Canvas* canvas : canvases) {
        // The laid-out area has the window's shape, so the keep picked by the window's shape
        // goes with the layouts platform::ResolveRectIn picks by the area's.
        const platform::Vector2 keep =
            canvas->KeepFor(platform::IsPortrait(list.width, list.height));
        const CanvasFit fit =
            KeepInView(ExpandCanvas(list.width, list.height, canvas->referenceWidth,
                                    canvas->referenceHeight, match),
                       keep.x, keep.y);
        // Skips a canvas without a usable scale, NaN included.
        if (!(fit.scale > 0)) continue;
        // Passing true for the root keeps Walk from skipping this canvas as a nested one.
        CanvasWalker(list, fit, canvas->sortOrder).Walk(canvas->gameObject(), {}, true);
    }
}

}  // namespace

// Without a camera no sprites are collected, but the canvases are still walked, so menus can show.
DrawList BuildDrawList(const platform::Scene& scene, float width, float height, float match) {
    DrawList list;
    list.width = width;
    list.height = height;
    if (const auto* camera = scene.FindFirst<platform::Camera>()) {
        const platform::Vector3 at = camera->transform().Position();
        list.hasCamera = true;
        list.background = camera->backgroundColor;
        list.view = MakeWorldView(at.x, at.z, camera->orthographicSize, width, height);
        CollectSprites(scene, list);
    }
    CollectWidgets(scene, list, match);
    return list;
}

// Searches from the last area added, the topmost one. The result may be a Blocker with a null
// control, and it points into the list, so it must not be used after the targets change or the
// list is gone.
const HitTarget* HitTest(const DrawList& list, float x, float y) {
    for (auto it = list.targets.rbegin(); it != list.targets.rend(); ++it)
        if (it->rect.width > 0 && it->rect.height > 0 && it->rect.Contains(x, y)) return &*it;
    return nullptr;
}

}  // namespace frontend
