/*
 * Finds a key's button by filtering the drawn targets from last to first, then asking HitTest
 * whether the candidate's own centre leads back to it.
 */
#include "frontend/core/MenuKeys.h"

#include "platform/scene/GameObject.h"

namespace frontend {

platform::Button* KeyControl(const DrawList& list, platform::KeyRole role) {
    for (auto it = list.targets.rbegin(); it != list.targets.rend(); ++it) {
        if (it->kind != TargetKind::Button) continue;
        auto* button = dynamic_cast<platform::Button*>(it->control.Get());
        if (!button || button->keyRole != role || !button->interactable ||
            !button->gameObject().IsLive())
            continue;
        // A covered candidate doesn't end the search; a later one with the same role may still be
        // reachable.
        const platform::Vector2 centre = it->rect.Center();
        const HitTarget* reached = HitTest(list, centre.x, centre.y);
        if (reached && reached->control.Get() == button) return button;
    }
    return nullptr;
}

}  // namespace frontend
