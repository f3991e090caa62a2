#pragma once

#include <string>
#include <vector>

#include "frontend/core/JoystickMapping.h"
#include "platform/input/Input.h"

namespace frontend {

/// What the player's hands do this frame: the stick of whichever source is active (the
/// on-screen joystick wins over the keys) and the buttons held by a key or a control.
struct LiveControls {
    bool stickActive = false;
    StickAxes stick;
    std::vector<std::string> heldButtons;
};

/// Writes the live controls into the engine's input only when they change, so an axis or a
/// button a script set stays until the player actually touches something; letting go of the
/// stick returns the axes to 0 once.
class InputFeed {
  public:
    void Apply(const LiveControls& controls, platform::Input& input);

  private:
    bool stickWasActive_ = false;
    StickAxes lastStick_;
    std::vector<std::string> lastHeld_;
};

}  // namespace frontend
