#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Widgets.h"

namespace game {

/// The text of a fading notice: its label, on the same object, takes the alpha of the
/// notice's image after every frame's ticks (clamped to 0 ... 1, as the image's alpha falls
/// below 0 once faded), so the words fade with their box.
class NoticeText : public platform::ComponentOf<NoticeText> {
  public:
    const char* TypeName() const override { return "NoticeText"; }
    platform::Ref<platform::Image> notice;

    void LateTick() override;
};

}  // namespace game
