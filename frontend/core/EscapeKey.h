#pragma once

#include "frontend/core/DrawList.h"
#include "platform/ui/Widgets.h"

namespace frontend {

/// The control that the Escape key taps in the list drawn last: the settings panel's close
/// control, else the resume control, else the pause control. Only a control the player could
/// tap counts: live, and on top at its own centre (a menu drawn over the match, such as the
/// death menu, keeps Escape from pausing or resuming under it). Null when there is none.
platform::Button* EscapeTarget(const DrawList& shown);

}  // namespace frontend
