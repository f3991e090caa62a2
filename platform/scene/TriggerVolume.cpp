/*
 * Scales a volume's radius by its object's world scale, and queues the transform only when the
 * enabled flag really changes.
 */
#include "platform/scene/TriggerVolume.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/Transform.h"

namespace platform {

float TriggerVolume::WorldRadius() const {
    return WorldRadius(transform().LossyScale());
}

void TriggerVolume::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    transform().Queue();
}

}  // namespace platform
