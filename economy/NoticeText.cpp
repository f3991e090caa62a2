/*
 * Copies a notice image's alpha to the label beside it, leaving the label's red, green and blue
 * unchanged.
 */
#include "economy/NoticeText.h"

#include <algorithm>

#include "platform/scene/GameObject.h"

namespace game {

void NoticeText::LateTick() {
    const platform::Image* image = notice.Get();
    platform::Label* label = gameObject().GetComponent<platform::Label>();
    if (!image || !label) return;
    label->color.a = std::clamp(image->color.a, 0.0f, 1.0f);
}

}  // namespace game
