#include "economy/AppliedFace.h"

#include "economy/PreferenceKeys.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"

namespace game {

void AppliedFace::BeforeFirstFrame() {
    auto* sprite = gameObject().GetComponent<platform::SpriteRenderer>();
    // Any value but 1..20 (0 when nothing was applied) leaves the scene's own sprite.
    for (int k = 1; k <= 20; ++k) {
        if (GetEngine().Preferences().GetInt(keys::kApplySkin) != k) continue;
        if (sprite && size_t(k) <= AppliedSkin.size()) sprite->sprite = AppliedSkin[size_t(k - 1)];
    }
}

}  // namespace game
