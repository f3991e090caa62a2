#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Routine.h"
#include "platform/ui/Widgets.h"

namespace game {

/// Shows the nickname typed on the main menu in a label, in the first colour of the player's
/// palette, for as long as a live player snake exists. The nickname is never stored.
class AssignPlayerNickname : public platform::ComponentOf<AssignPlayerNickname> {
  public:
    const char* TypeName() const override { return "AssignPlayerNickname"; }

    platform::Ref<platform::Label> textMesh;
    platform::Ref<platform::InputField> playerNick;

    void BeforeFirstFrame() override;
    /// At the end of every frame: copies the field's text and the player's first palette
    /// colour into the label while a live player exists. Runs as long as the component.
    platform::Routine CheckForName();
};

}  // namespace game
