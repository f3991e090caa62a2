/*
 * Chooses what Escape taps by trying three click operations in order of preference against the
 * targets of a drawn list, so the first operation with a usable button wins wherever that button
 * stands in the list.
 */
#include "frontend/core/EscapeKey.h"

#include <array>
#include <string_view>

#include "platform/scene/GameObject.h"

namespace frontend {
namespace {

constexpr std::array<std::string_view, 3> kEscapeOperations = {"SettingsClose", "ResumeButton",
                                                               "PauseButton"};

// The kind check comes first because the cast is valid for a Button only.
platform::Button* Tappable(const DrawList& shown, const HitTarget& target,
                           std::string_view operation) {
    if (target.kind != TargetKind::Button) return nullptr;
    auto* button = static_cast<platform::Button*>(target.control.Get());
    if (!button || !button->gameObject().IsLive() || !button->interactable) return nullptr;
    if (!button->onClick.IsSet() || !button->onClick.Matches(operation)) return nullptr;
    const platform::Vector2 c = target.rect.Center();
    // Ids are compared, not target addresses, since one control may own several targets.
    const HitTarget* top = HitTest(shown, c.x, c.y);
    return top && top->control.Id() == target.control.Id() ? button : nullptr;
}

}  // namespace

platform::Button* EscapeTarget(const DrawList& shown) {
    for (std::string_view operation : kEscapeOperations)
        for (const HitTarget& target : shown.targets)
            if (platform::Button* button = Tappable(shown, target, operation)) return button;
    return nullptr;
}

}  // namespace frontend
