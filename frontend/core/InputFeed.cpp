/*
 * Turns a per-frame snapshot of the controls into changes only, by comparing it with what the
 * previous Apply remembered. The stick is settled first, then new presses, then releases, and the
 * memory is overwritten after each comparison, so one object has to see the frames in order.
 */
#include "frontend/core/InputFeed.h"

#include <algorithm>

namespace frontend {
namespace {

bool Has(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

void InputFeed::Apply(const LiveControls& controls, platform::Input& input) {
    if (controls.stickActive) {
        // The first active frame counts as a move even at (0, 0): that equals the cleared
        // lastStick_, yet it has to replace an axis a script set.
        const bool moved = !stickWasActive_ || controls.stick.horizontal != lastStick_.horizontal ||
                           controls.stick.vertical != lastStick_.vertical;
        if (moved) input.SetStick(controls.stick.horizontal, controls.stick.vertical);
        lastStick_ = controls.stick;
    } else if (stickWasActive_) {
        input.SetStick(0, 0);
        lastStick_ = {};
    }
    stickWasActive_ = controls.stickActive;

    for (const std::string& name : controls.heldButtons)
        if (!Has(lastHeld_, name)) input.SetButton(name, true);
    for (const std::string& name : lastHeld_)
        if (!Has(controls.heldButtons, name)) input.SetButton(name, false);
    lastHeld_ = controls.heldButtons;
}

}  // namespace frontend
