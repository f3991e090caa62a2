#include "platform/physics/TriggerWorld.h"

#include <algorithm>
#include <cstdlib>

#include "platform/physics/ContactDiff.h"

namespace platform {

namespace {

/// Cell edge per mean radius of the active volumes. Small cells mean fewer needless sphere
/// tests, big ones fewer cells per volume and fewer cells to hash; on a crowd of snake
/// segments, food and sensors the cost is flat between four and six mean radii.
constexpr float kCellPerMeanRadius = 5.0f;
/// Bounds of the cell edge in world units.
constexpr float kMinCellSize = 0.25f;
constexpr float kMaxCellSize = 256.0f;
/// A new cell edge makes the grid hash every volume afresh, so the edge only follows the
/// radii once they drift this factor away from it.
constexpr float kCellSizeSlack = 1.25f;
/// Grid entries carry the slot index in 29 bits.
constexpr size_t kMaxSlots = size_t(1) << 29;

}  // namespace

TriggerWorld::TriggerWorld() {
    AddSlot();
}

uint32_t TriggerWorld::AddSlot() {
    if (x_.size() >= kMaxSlots) std::abort();
    for (auto* floats : {&x_, &y_, &z_, &radius_})
        floats->push_back(0);
    for (auto* words : {&body_, &category_, &listenMask_})
        words->push_back(0);
    generation_.push_back(x_.size() == 1 ? 0 : 1);
    userData_.push_back(0);
    for (auto* flags : {&live_, &enabled_, &active_, &replaced_})
        flags->push_back(0);
    return uint32_t(x_.size() - 1);
}

VolumeId TriggerWorld::Create(const VolumeDef& def) {
    uint32_t slot;
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        slot = AddSlot();
    }
    x_[slot] = def.x;
    y_[slot] = def.y;
    z_[slot] = def.z;
    radius_[slot] = std::max(def.radius, 0.0f);
    body_[slot] = def.body;
    category_[slot] = def.category;
    listenMask_[slot] = def.listenMask;
    userData_[slot] = def.userData;
    live_[slot] = 1;
    enabled_[slot] = def.enabled ? 1 : 0;
    active_[slot] = enabled_[slot];
    ++liveCount_;
    return {slot, generation_[slot]};
}

uint32_t TriggerWorld::Slot(VolumeId id) const {
    if (id.index == 0 || id.index >= x_.size()) return 0;
    if (!live_[id.index] || generation_[id.index] != id.generation) return 0;
    return id.index;
}

void TriggerWorld::Destroy(VolumeId id) {
    const uint32_t slot = Slot(id);
    if (slot == 0) return;
    live_[slot] = 0;
    active_[slot] = 0;
    if (++generation_[slot] == 0) generation_[slot] = 1;
    if (!replaced_[slot]) {
        replaced_[slot] = 1;
        replacedSlots_.push_back(slot);
    }
    freeSlots_.push_back(slot);
    --liveCount_;
}

bool TriggerWorld::IsValid(VolumeId id) const {
    return Slot(id) != 0;
}

void TriggerWorld::SetPosition(VolumeId id, float x, float y, float z) {
    const uint32_t slot = Slot(id);
    if (slot == 0) return;
    x_[slot] = x;
    y_[slot] = y;
    z_[slot] = z;
}

void TriggerWorld::SetRadius(VolumeId id, float radius) {
    const uint32_t slot = Slot(id);
    if (slot != 0) radius_[slot] = std::max(radius, 0.0f);
}

void TriggerWorld::SetEnabled(VolumeId id, bool enabled) {
    const uint32_t slot = Slot(id);
    if (slot == 0) return;
    enabled_[slot] = enabled ? 1 : 0;
    active_[slot] = enabled_[slot];
}

void TriggerWorld::SetFilter(VolumeId id, uint32_t category, uint32_t listenMask) {
    const uint32_t slot = Slot(id);
    if (slot == 0) return;
    category_[slot] = category;
    listenMask_[slot] = listenMask;
}

uint64_t TriggerWorld::UserData(VolumeId id) const {
    const uint32_t slot = Slot(id);
    return slot == 0 ? 0 : userData_[slot];
}

VolumeView TriggerWorld::View() const {
    return {x_, y_, z_, radius_, active_, body_, category_, listenMask_};
}

float TriggerWorld::ChooseCellSize() const {
    double sum = 0;
    size_t count = 0;
    for (size_t i = 0; i < radius_.size(); ++i) {
        if (active_[i]) {
            sum += radius_[i];
            ++count;
        }
    }
    const float mean = count == 0 ? 1.0f : float(sum / double(count));
    const float ideal = std::clamp(kCellPerMeanRadius * mean, kMinCellSize, kMaxCellSize);
    const bool keep =
        cellSize_ > 0 && ideal > cellSize_ / kCellSizeSlack && ideal < cellSize_ * kCellSizeSlack;
    return keep ? cellSize_ : ideal;
}

void TriggerWorld::Step() {
    const VolumeView view = View();
    cellSize_ = ChooseCellSize();
    grid_.Build(view, cellSize_);
    found_.clear();
    foundLate_.clear();
    grid_.FindPairs(view, found_, foundLate_);
    if (!foundLate_.empty()) {
        std::sort(foundLate_.begin(), foundLate_.end());
        merged_.resize(found_.size() + foundLate_.size());
        std::merge(found_.begin(), found_.end(), foundLate_.begin(), foundLate_.end(),
                   merged_.begin());
        found_.swap(merged_);
    }
    eventCount_ =
        DiffContacts(touching_, found_, generation_,
                     replacedSlots_.empty() ? std::span<const uint8_t>() : replaced_, events_);
    for (const uint32_t slot : replacedSlots_)
        replaced_[slot] = 0;
    replacedSlots_.clear();
    touching_.swap(found_);
}

size_t TriggerWorld::MemoryBytes() const {
    const size_t perSlot = 4 * sizeof(float) + 4 * sizeof(uint32_t) + sizeof(uint64_t) + 4;
    return x_.capacity() * perSlot + (replacedSlots_.capacity() + freeSlots_.capacity()) * 4 +
           (touching_.capacity() + found_.capacity() + foundLate_.capacity() + merged_.capacity()) *
               sizeof(uint64_t) +
           events_.capacity() * sizeof(ContactEvent) + grid_.MemoryBytes();
}

}  // namespace platform
