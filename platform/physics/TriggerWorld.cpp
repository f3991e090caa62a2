#include "platform/physics/TriggerWorld.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "platform/physics/ContactDiff.h"

namespace platform {

namespace {

/// Bounds of the cell edge in mean radii (SetCellSpan).
constexpr float kMinCellSpan = 1.0f;
constexpr float kMaxCellSpan = 64.0f;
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
    if (spheres_.size() >= kMaxSlots) std::abort();
    spheres_.emplace_back();
    state_.emplace_back();
    for (auto* words : {&body_, &category_, &listenMask_})
        words->push_back(0);
    generation_.push_back(spheres_.size() == 1 ? 0 : 1);
    state_.back().generation = generation_.back();
    userData_.push_back(0);
    replaced_.push_back(0);
    leaving_.push_back(0);
    reportsStay_.push_back(1);
    return uint32_t(spheres_.size() - 1);
}

[[gnu::always_inline]] inline void TriggerWorld::Touch(uint32_t slot) {
    // The grid follows at once, while the slot's data is still in the cache. Before the first
    // step there is no cell edge yet; the first step places every volume.
    if (cellSize_ > 0) PlaceInGrid(slot);
}

[[gnu::always_inline]] inline void TriggerWorld::PlaceInGrid(uint32_t slot) {
    const SlotState& state = state_[slot];
    grid_.Update(slot, spheres_[slot], state.listener != 0, state.body, state.Active());
    if (slot < regridded_) [[unlikely]]
        PlaceInNextGrid(slot);
}

void TriggerWorld::PlaceInNextGrid(uint32_t slot) {
    const SlotState& state = state_[slot];
    next_.Update(slot, spheres_[slot], state.listener != 0, state.body, state.Active());
}

void TriggerWorld::Forget(uint32_t slot) {
    if (!state_[slot].Active()) return;
    radiusSum_ -= spheres_[slot].radius;
    --activeCount_;
}

void TriggerWorld::Count(uint32_t slot) {
    if (!state_[slot].Active()) return;
    radiusSum_ += spheres_[slot].radius;
    ++activeCount_;
}

VolumeId TriggerWorld::Create(const VolumeDef& def) {
    uint32_t slot;
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        slot = AddSlot();
    }
    if (leaving_[slot]) {
        // Still in its old cells: out of them now, telling the listeners there, whose kept
        // pairs may name this slot.
        leaving_[slot] = 0;
        PlaceInGrid(slot);
    }
    spheres_[slot] = {def.x, def.y, def.z, std::max(def.radius, 0.0f)};
    body_[slot] = def.body;
    category_[slot] = def.category;
    listenMask_[slot] = def.listenMask;
    userData_[slot] = def.userData;
    reportsStay_[slot] = def.reportsStay ? 1 : 0;
    if (!def.reportsStay) ++quietCount_;
    SlotState& state = state_[slot];
    state.body = def.body;
    state.listener = def.listenMask != 0 ? 1 : 0;
    state.live = 1;
    state.enabled = def.enabled ? 1 : 0;
    Count(slot);
    Touch(slot);
    ++liveCount_;
    return {slot, state.generation};
}

uint32_t TriggerWorld::Slot(VolumeId id) const {
    if (id.index == 0 || id.index >= state_.size()) return 0;
    const SlotState& state = state_[id.index];
    if (!state.live || state.generation != id.generation) return 0;
    return id.index;
}

void TriggerWorld::Destroy(VolumeId id) {
    const uint32_t slot = Slot(id);
    if (slot == 0) return;
    Forget(slot);
    SlotState& state = state_[slot];
    state.live = 0;
    if (cellSize_ > 0) {
        // Hidden from every sphere test at once; it leaves its cells in a later step.
        spheres_[slot].x = std::numeric_limits<float>::quiet_NaN();
        grid_.Hide(slot);
        if (slot < regridded_) PlaceInNextGrid(slot);
        if (!leaving_[slot]) {
            leaving_[slot] = 1;
            leavingSlots_.push_back(slot);
        }
    }
    if (++state.generation == 0) state.generation = 1;
    generation_[slot] = state.generation;
    if (!replaced_[slot]) {
        replaced_[slot] = 1;
        replacedSlots_.push_back(slot);
    }
    if (!reportsStay_[slot]) --quietCount_;
    reportsStay_[slot] = 1;
    freeSlots_.push_back(slot);
    --liveCount_;
}

bool TriggerWorld::IsValid(VolumeId id) const {
    return Slot(id) != 0;
}

void TriggerWorld::SetPosition(VolumeId id, float x, float y, float z) {
    if (const uint32_t slot = Slot(id))
        Set(slot, state_[slot].enabled != 0, {x, y, z, spheres_[slot].radius});
}

void TriggerWorld::SetRadius(VolumeId id, float radius) {
    if (const uint32_t slot = Slot(id)) {
        const Sphere& s = spheres_[slot];
        Set(slot, state_[slot].enabled != 0, {s.x, s.y, s.z, radius});
    }
}

void TriggerWorld::SetEnabled(VolumeId id, bool enabled) {
    if (const uint32_t slot = Slot(id)) Set(slot, enabled, spheres_[slot]);
}

void TriggerWorld::Place(VolumeId id, bool enabled, float x, float y, float z, float radius) {
    if (const uint32_t slot = Slot(id)) Set(slot, enabled, {x, y, z, radius});
}

void TriggerWorld::PlaceRun(const VolumeId* ids, size_t count, const uint8_t* enabled,
                            const float* x, float y, const float* z, const float* radius) {
    // As Place one by one, with the radius sum kept in a register: a snake whose scale eases
    // changes every segment's radius every step, and the sum must see the same additions in
    // the same order as it would one by one, so that it picks the same cell edge.
    double sum = radiusSum_;
    size_t active = activeCount_;
    constexpr size_t kAhead = 4;
    for (size_t i = 0; i < count; ++i) {
        if (i + kAhead < count) Prefetch(ids[i + kAhead]);
        const uint32_t slot = Slot(ids[i]);
        if (slot == 0) continue;
        SlotState& state = state_[slot];
        Sphere& s = spheres_[slot];
        const Sphere sphere{x[i], y, z[i], std::max(radius[i], 0.0f)};
        const uint8_t on = enabled[i] != 0 ? 1 : 0;
        if (state.enabled != on || s.radius != sphere.radius) {
            if (state.Active()) {
                sum -= s.radius;
                --active;
            }
            state.enabled = on;
            if (state.Active()) {
                sum += sphere.radius;
                ++active;
            }
        } else if (s.x == sphere.x && s.y == sphere.y && s.z == sphere.z) {
            continue;
        }
        s = sphere;
        Touch(slot);
    }
    radiusSum_ = sum;
    activeCount_ = active;
}

[[gnu::always_inline]] inline void TriggerWorld::Set(uint32_t slot, bool enabled, Sphere sphere) {
    SlotState& state = state_[slot];
    Sphere& s = spheres_[slot];
    sphere.radius = std::max(sphere.radius, 0.0f);
    const uint8_t on = enabled ? 1 : 0;
    if (state.enabled == on && s.radius == sphere.radius) {
        if (s.x == sphere.x && s.y == sphere.y && s.z == sphere.z) return;
        s = sphere;  // the usual change: it moved, and the radius sum stays
    } else {
        Forget(slot);
        state.enabled = on;
        s = sphere;
        Count(slot);
    }
    Touch(slot);
}

void TriggerWorld::SetFilter(VolumeId id, uint32_t category, uint32_t listenMask) {
    const uint32_t slot = Slot(id);
    if (slot == 0) return;
    category_[slot] = category;
    listenMask_[slot] = listenMask;
    state_[slot].listener = listenMask != 0 ? 1 : 0;
    Touch(slot);
}

uint64_t TriggerWorld::UserData(VolumeId id) const {
    const uint32_t slot = Slot(id);
    return slot == 0 ? 0 : userData_[slot];
}

void TriggerWorld::SetCellSpan(float meanRadii) {
    cellSpan_ = std::isfinite(meanRadii) ? std::clamp(meanRadii, kMinCellSpan, kMaxCellSpan)
                                         : kDefaultCellSpan;
}

VolumeView TriggerWorld::View() const {
    return {spheres_, body_, category_, listenMask_};
}

float TriggerWorld::ChooseCellSize() const {
    const float mean = activeCount_ == 0 ? 1.0f : float(radiusSum_ / double(activeCount_));
    const float ideal = std::clamp(cellSpan_ * mean, kMinCellSize, kMaxCellSize);
    const bool keep =
        cellSize_ > 0 && ideal > cellSize_ / kCellSizeSlack && ideal < cellSize_ * kCellSizeSlack;
    return keep ? cellSize_ : ideal;
}

void TriggerWorld::Step() {
    if (stepsHeld_) {
        std::fprintf(stderr, "a trigger step was asked for while its events are read\n");
        assert(!"trigger steps are held");
        return;
    }
    const VolumeView view = View();
    if (regridded_ == 0) {
        const float cellSize = ChooseCellSize();
        if (cellSize != cellSize_) {
            if (cellSize_ == 0 || spheres_.size() <= regridBatch_) {
                Regrid(cellSize);
            } else if (++driftedSteps_ > regridDelay_) {
                // The radii stayed away from the edge: the jump was no passing one.
                next_.Reset(cellSize);
                next_.Reserve(spheres_.size() + spheres_.size() / 8);
                nextCellSize_ = cellSize;
                regridded_ = 1;
                driftedSteps_ = 0;
            }
        } else {
            driftedSteps_ = 0;
        }
    }
    if (regridded_ != 0) RegridBatch();
    LeaveSome();
    // Freeing a cell's list costs about what placing a volume does.
    if (retiring_ && retired_.ReleaseSome(regridBatch_)) retiring_ = false;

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
                     replacedSlots_.empty() ? std::span<const uint8_t>() : replaced_,
                     quietCount_ == 0 ? std::span<const uint8_t>() : reportsStay_, events_);
    for (const uint32_t slot : replacedSlots_)
        replaced_[slot] = 0;
    replacedSlots_.clear();
    touching_.swap(found_);
    if (regridded_ != 0 && regridded_ >= spheres_.size()) FinishRegrid();
}

void TriggerWorld::LeaveSome() {
    // Leaving costs about what placing costs; a share of the backlog keeps it from growing.
    constexpr size_t kLeavesPerStep = 8192;
    const size_t count = std::max(kLeavesPerStep, leavingSlots_.size() / 16);
    for (size_t n = 0; n < count && !leavingSlots_.empty(); ++n) {
        const uint32_t slot = leavingSlots_.back();
        leavingSlots_.pop_back();
        if (!leaving_[slot]) continue;  // reused meanwhile, and out of its old cells then
        leaving_[slot] = 0;
        grid_.Leave(slot);
    }
}

void TriggerWorld::ForgetLeaving() {
    for (const uint32_t slot : leavingSlots_)
        leaving_[slot] = 0;
    leavingSlots_.clear();
}

void TriggerWorld::Regrid(float cellSize) {
    // The fresh grid holds no hidden volume.
    ForgetLeaving();
    cellSize_ = cellSize;
    grid_.Reset(cellSize_);
    // The running sum drifts by rounding; a fresh grid is the moment to start it exact.
    radiusSum_ = 0;
    activeCount_ = 0;
    for (uint32_t slot = 1; slot < spheres_.size(); ++slot) {
        Count(slot);
        PlaceInGrid(slot);
    }
}

void TriggerWorld::RegridBatch() {
    const size_t end = std::min(spheres_.size(), size_t(regridded_) + regridBatch_);
    for (; regridded_ < end; ++regridded_)
        PlaceInNextGrid(regridded_);
}

void TriggerWorld::FinishRegrid() {
    // The new grid has heard of every change since each slot came in, and the old one has just
    // found this step's pairs: the new one takes them over and carries on from there. Where it
    // cannot, its every listener looks afresh at the next step, which finds the same pairs.
    next_.AdoptPairs(grid_);
    std::swap(grid_, next_);
    // Destroyed volumes never came into the new grid, or left it when they were destroyed.
    ForgetLeaving();
    cellSize_ = nextCellSize_;
    regridded_ = 0;
    if (retiring_) retired_.ReleaseSome(SIZE_MAX);
    std::swap(retired_, next_);
    retiring_ = true;
}

size_t TriggerWorld::MemoryBytes() const {
    const size_t perSlot =
        sizeof(Sphere) + sizeof(SlotState) + 4 * sizeof(uint32_t) + sizeof(uint64_t) + 3;
    return spheres_.capacity() * perSlot +
           (replacedSlots_.capacity() + freeSlots_.capacity() + leavingSlots_.capacity()) * 4 +
           (touching_.capacity() + found_.capacity() + foundLate_.capacity() + merged_.capacity()) *
               sizeof(uint64_t) +
           events_.capacity() * sizeof(ContactEvent) + grid_.MemoryBytes() + next_.MemoryBytes() +
           retired_.MemoryBytes();
}

}  // namespace platform
