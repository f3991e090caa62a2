/*
 * Scales a volume's radius by its transform's world scale, and queues that transform when the
 * enabled flag really changes.
 */
#include "platform/physics/TriggerVolume.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/Transform.h"

namespace platform {

float TriggerVolume::WorldRadius() const {
    return WorldRadius(transform().LossyScale());
}

float TriggerVolume::WorldRadius(const Vector3& s) const {
    // The largest axis counts, mirrored or not: radius 0.5 at scale (1, -3, 2) gives 1.5.
    return radius * std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
}

void TriggerVolume::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    transform().Queue();
}

}  // namespace platform
