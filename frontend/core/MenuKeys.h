#pragma once

#include "frontend/core/DrawList.h"
#include "platform/ui/Widgets.h"

namespace frontend {

/// The button a key stands for in the list drawn last: the frontmost live, interactable
/// Button with this role that a click at its centre would reach, so a control under another
/// panel (a menu behind a confirmation) is never pressed by a key. Null when there is none.
platform::Button* KeyControl(const DrawList& list, platform::KeyRole role);

}  // namespace frontend
