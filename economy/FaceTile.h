#pragma once

#include <cstdint>

#include "platform/math/Color.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Widgets.h"

namespace game {

/// One face control of the shop's grid, kept in step with the shop after every frame's ticks:
/// its background lights up while its face is previewed, a free face or a paid one not owned
/// shows its price label, and the applied face wears a small mark. A display only: it writes
/// nothing and the shop's operations do not depend on it.
class FaceTile : public platform::ComponentOf<FaceTile> {
  public:
    const char* TypeName() const override { return "FaceTile"; }

    int32_t face = 0;  // 1 ... 20
    platform::Ref<platform::Image> background;
    platform::Ref<platform::Label> priceTag;
    platform::Ref<platform::Image> appliedMark;
    platform::Color normalColor{1, 1, 1, 1};
    platform::Color previewedColor{1, 1, 1, 1};

    void LateTick() override;
};

/// The confirmation panel's picture of what is being bought: the previewed face and its price
/// label, refreshed after every frame's ticks while the panel is shown.
class PurchasePreview : public platform::ComponentOf<PurchasePreview> {
  public:
    const char* TypeName() const override { return "PurchasePreview"; }

    platform::Ref<platform::Image> face;
    platform::Ref<platform::Label> price;

    void LateTick() override;
};

}  // namespace game
