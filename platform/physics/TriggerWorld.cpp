#include "platform/physics/TriggerWorld.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <utility>

#include "platform/memory/PopulateRoom.h"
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
/// Grid entries carry the place in 28 bits.
constexpr size_t kMaxPlaces = size_t(1) << 28;
static_assert(BroadphaseGrid::kChunkPlaces == StoragePacker::kChunk,
              "the grid groups a body's volumes by the packer's chunks");

}  // namespace

TriggerWorld::TriggerWorld() {
    slots_.push_back({0, 0});
    AddPlaces();
}

void TriggerWorld::AddPlaces() {
    const size_t size = spheres_.size() + StoragePacker::kChunk;
    if (size > kMaxPlaces) std::abort();
    spheres_.resize(size);
    state_.resize(size);
    body_.resize(size, 0);
    filter_.resize(size, 0);
    for (auto* words : {&category_, &listenMask_})
        words->resize(size, 0);
    userData_.resize(size, 0);
    replaced_.resize(size, 0);
    leaving_.resize(size, 0);
    reportsStay_.resize(size, 1);
    ReserveLists(size);
}

void TriggerWorld::ReserveLists(size_t places) {
    // A scene load destroys every volume in one frame and the next one makes them again: each
    // of these lists then holds one entry a place, many times what a frame of play ever put in
    // it. Grown then, they copy themselves and touch fresh pages in those two frames; grown
    // here, as the places come, they are ready (their pages stay untouched until used).
    if (leavingPlaces_.capacity() >= places) return;
    const size_t room = std::max(places, 2 * leavingPlaces_.capacity());
    for (auto* list : {&freeSlots_, &leavingPlaces_, &gone_, &created_, &replacedPlaces_})
        list->reserve(room);
}

[[gnu::always_inline]] inline void TriggerWorld::Touch(uint32_t place) {
    // The grid follows at once, while the volume's data is still in the cache. Before the
    // first step there is no cell edge yet; the first step places every volume.
    if (cellSize_ > 0) PlaceInGrid(place);
}

[[gnu::always_inline]] inline void TriggerWorld::PlaceInGrid(uint32_t place) {
    const SlotState& state = state_[place];
    grid_.Update(place, spheres_[place], state.listener ? filter_[place] : uint8_t(0), body_[place],
                 state.Active(), state.grouped != 0);
    if (place < regridded_) [[unlikely]]
        PlaceInNextGrid(place);
}

void TriggerWorld::PlaceInNextGrid(uint32_t place) {
    const SlotState& state = state_[place];
    next_.Update(place, spheres_[place], state.listener ? filter_[place] : uint8_t(0), body_[place],
                 state.Active(), state.grouped != 0);
}

void TriggerWorld::Forget(uint32_t place) {
    if (!state_[place].Active()) return;
    radiusSum_ -= spheres_[place].radius;
    --activeCount_;
}

void TriggerWorld::Count(uint32_t place) {
    if (!state_[place].Active()) return;
    radiusSum_ += spheres_[place].radius;
    ++activeCount_;
}

void TriggerWorld::StartAfresh() {
    // A scene load destroys every volume at once, and the next one builds as many in the same
    // places: each would first take its place's old volume out of its cells, one at a time.
    // With nothing live, an empty grid at the same edge holds the same: no hidden volume is
    // found by any test, and nothing is left to leave.
    ForgetLeaving();
    grid_.Reset(cellSize_);
}

VolumeId TriggerWorld::Create(const VolumeDef& def) {
    if (liveCount_ == 0 && !leavingPlaces_.empty() && regridded_ == 0) StartAfresh();
    if (liveCount_ == 0 && cellSize_ > 0 && regridded_ == 0) {
        // From here to the next step every live volume is one made meanwhile (see
        // TakeEdgeAfresh); the radius sum starts exact, as nothing is active.
        fromEmpty_ = true;
        radiusSum_ = 0;
        activeCount_ = 0;
    }
    uint32_t slot;
    if (!freeSlots_.empty()) {
        // A new scene makes tens of thousands in a row, each taking a slot freed by the old
        // scene's teardown, anywhere in the table: the slot a few creations on is asked for.
        constexpr size_t kSlotsAhead = 8;
        if (freeSlots_.size() > kSlotsAhead)
            __builtin_prefetch(&slots_[freeSlots_[freeSlots_.size() - 1 - kSlotsAhead]], 1);
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        // Never reached: every slot in use holds a place, and places stop short of this.
        if (slots_.size() >= kMaxPlaces) std::abort();
        slot = uint32_t(slots_.size());
        slots_.push_back({});
    }
    const uint32_t place = packer_.Take(def.body);
    while (spheres_.size() < packer_.Size())
        AddPlaces();
    const VolumeId id{slot, slots_[slot].generation};
    slots_[slot].place = place;
    if (leaving_[place]) {
        // Still in its old cells: out of them now, telling the listeners there, whose kept
        // pairs may name this place.
        leaving_[place] = 0;
        PlaceInGrid(place);
    }
    spheres_[place] = {def.x, def.y, def.z, std::max(def.radius, 0.0f)};
    category_[place] = def.category;
    listenMask_[place] = def.listenMask;
    userData_[place] = def.userData;
    reportsStay_[place] = def.reportsStay ? 1 : 0;
    if (!def.reportsStay) ++quietCount_;
    SlotState& state = state_[place];
    state.generation = id.generation;
    body_[place] = def.body;
    state.slot = slot;
    state.listener = def.listenMask != 0 ? 1 : 0;
    filter_[place] = BroadphaseGrid::Filter(def.category, def.listenMask);
    state.live = 1;
    state.enabled = def.enabled ? 1 : 0;
    state.grouped = packer_.Owned(place) ? 1 : 0;
    Count(place);
    // The grid takes it at the next step, with the others made meanwhile.
    if (cellSize_ > 0) created_.push_back(place);
    ++liveCount_;
    return id;
}

uint32_t TriggerWorld::Place(VolumeId id) const {
    if (id.index >= slots_.size()) return 0;
    const SlotEntry& entry = slots_[id.index];
    return entry.generation == id.generation ? entry.place : 0;
}

// All that destroying a volume does but give its place back to the packer, which a load's
// DestroyEvery does for every place at once.
[[gnu::always_inline]] inline void TriggerWorld::Release(VolumeId id, uint32_t place) {
    Forget(place);
    SlotState& state = state_[place];
    state.live = 0;
    if (cellSize_ > 0) {
        // Hidden from every sphere test at once; it leaves its cells in a later step.
        spheres_[place].x = std::numeric_limits<float>::quiet_NaN();
        grid_.Hide(place);
        if (place < regridded_) PlaceInNextGrid(place);
        if (!leaving_[place]) {
            leaving_[place] = 1;
            leavingPlaces_.push_back(place);
        }
    }
    SlotEntry& entry = slots_[id.index];
    entry.place = 0;
    if (++entry.generation == 0) entry.generation = 1;
    if (!replaced_[place]) {
        replaced_[place] = 1;
        replacedPlaces_.push_back(place);
    }
    if (!reportsStay_[place]) --quietCount_;
    reportsStay_[place] = 1;
    freeSlots_.push_back(id.index);
    --liveCount_;
}

// Hints for releasing the ids after ids[i]: the slots first, then what their places lead to
// (the packer's body only where it is given each place back). Hints only: each id is looked
// up again when its turn comes.
[[gnu::always_inline]] inline void TriggerWorld::PrefetchRelease(std::span<const VolumeId> ids,
                                                                 size_t i, bool body) const {
    constexpr size_t kSlotsAhead = 16, kPlacesAhead = 8;
    const size_t n = ids.size();
    if (i + kSlotsAhead < n && ids[i + kSlotsAhead].index < slots_.size())
        __builtin_prefetch(&slots_[ids[i + kSlotsAhead].index]);
    if (i + kPlacesAhead < n)
        if (const uint32_t place = Place(ids[i + kPlacesAhead])) {
            __builtin_prefetch(&state_[place], 1);
            if (body) __builtin_prefetch(&body_[place]);
            __builtin_prefetch(&spheres_[place], 1);
            __builtin_prefetch(&leaving_[place], 1);
            __builtin_prefetch(&replaced_[place], 1);
            __builtin_prefetch(&reportsStay_[place], 1);
        }
}

void TriggerWorld::Destroy(VolumeId id) {
    const uint32_t place = Place(id);
    if (place == 0) return;
    Release(id, place);
    packer_.Give(place, body_[place]);
}

void TriggerWorld::Destroy(std::span<const VolumeId> ids) {
    if (ids.size() == liveCount_ && liveCount_ > 0 && regridded_ == 0) {
        DestroyEvery(ids);
        return;
    }
    for (size_t i = 0; i < ids.size(); ++i) {
        PrefetchRelease(ids, i, /*body=*/true);
        Destroy(ids[i]);
    }
}

void TriggerWorld::DestroyEvery(std::span<const VolumeId> ids) {
    // As Destroy for each id in the order given, but for the packer: a scene load lets every
    // volume go, and then every place is free, whatever order they were given back in. The
    // places only say where a volume is stored; the ids, their events and the cell edge come
    // out as they would one by one.
    gone_.clear();
    for (size_t i = 0; i < ids.size(); ++i) {
        // The packer's body of each place is not read here: all go back at once.
        PrefetchRelease(ids, i, /*body=*/false);
        const VolumeId id = ids[i];
        const uint32_t place = Place(id);
        if (place == 0) continue;
        Release(id, place);
        gone_.push_back(place);
    }
    if (liveCount_ == 0) {
        packer_.GiveAll();
    } else {
        // An id was given twice, or was stale: the places go back one by one, as Destroy would.
        for (const uint32_t place : gone_)
            packer_.Give(place, body_[place]);
    }
    gone_.clear();
}

void TriggerWorld::PrepareDestroyEvery(size_t& budget) {
    // Each list takes an entry a live volume, on top of what it holds: grown in the load, the
    // four of them were copied a dozen times over and their new room written for the first
    // time (a 10x arena's ~44,000 volumes).
    std::vector<uint32_t>* const lists[4] = {&gone_, &freeSlots_, &leavingPlaces_,
                                             &replacedPlaces_};
    for (size_t i = 0; i < 4; ++i) {
        std::vector<uint32_t>& list = *lists[i];
        const size_t need = (i == 0 ? 0 : list.size()) + liveCount_;
        if (list.capacity() < need + need / 16) {
            list.reserve(need + need / 4);
            destroyEveryPrepared_[i] = 0;
        }
        destroyEveryPrepared_[i] = PopulateRoom(list, destroyEveryPrepared_[i], budget);
    }
}

bool TriggerWorld::IsValid(VolumeId id) const {
    return Place(id) != 0;
}

void TriggerWorld::SetPosition(VolumeId id, float x, float y, float z) {
    if (const uint32_t place = Place(id))
        Set(place, state_[place].enabled != 0, {x, y, z, spheres_[place].radius});
}

void TriggerWorld::SetRadius(VolumeId id, float radius) {
    if (const uint32_t place = Place(id)) {
        const Sphere& s = spheres_[place];
        Set(place, state_[place].enabled != 0, {s.x, s.y, s.z, radius});
    }
}

void TriggerWorld::SetEnabled(VolumeId id, bool enabled) {
    if (const uint32_t place = Place(id)) Set(place, enabled, spheres_[place]);
}

void TriggerWorld::Place(VolumeId id, bool enabled, float x, float y, float z, float radius) {
    if (const uint32_t place = Place(id)) Set(place, enabled, {x, y, z, radius});
}

template <typename Parts>
[[gnu::always_inline]] inline void TriggerWorld::PlaceParts(const Parts& parts, size_t count,
                                                            const float* x, float y, const float* z,
                                                            const float* radius) {
    // As Place one by one, with the radius sum kept in a register: a snake whose scale eases
    // changes every segment's radius every step, and the sum must see the same additions in
    // the same order as it would one by one, so that it picks the same cell edge.
    double sum = radiusSum_;
    size_t active = activeCount_;
    const size_t size = state_.size();
    // The caller's places say where the lines a part reads lie, without a look-up: they are
    // asked for this many parts ahead, a line (four places) or a chunk once each. The run's
    // first ones were asked for while the last run was placed (PrefetchRun), or are now.
    constexpr size_t kAhead = 32;
    parts.Prefetch(*this, std::min(count, kAhead));
    for (size_t i = 0; i < count; ++i) {
        if (i + kAhead < count) PrefetchPlace(parts.Place(i + kAhead), parts.Place(i + kAhead - 1));
        const VolumeId id = parts.Id(i);
        uint32_t place = parts.Place(i);
        if (place >= size || !state_[place].Holds(id)) {
            place = Place(id);
            if (place == 0) continue;
            parts.Place(i) = place;
        }
        SlotState& state = state_[place];
        Sphere& s = spheres_[place];
        const Sphere sphere{x[i], y, z[i], std::max(radius[i], 0.0f)};
        const uint8_t on = parts.On(i) ? 1 : 0;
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
        Touch(place);
    }
    radiusSum_ = sum;
    activeCount_ = active;
    if (cellSize_ > 0) {
        const VolumeView view = View();
        grid_.SettleChunks(view);
        if (regridded_ != 0) next_.SettleChunks(view);
    }
}

void TriggerWorld::PlaceRun(const VolumeId* ids, uint32_t* places, size_t count,
                            const uint8_t* enabled, const float* x, float y, const float* z,
                            const float* radius) {
    struct Parts {
        const VolumeId* ids;
        uint32_t* places;
        const uint8_t* enabled;
        VolumeId Id(size_t i) const { return ids[i]; }
        uint32_t& Place(size_t i) const { return places[i]; }
        bool On(size_t i) const { return enabled[i] != 0; }
        void Prefetch(const TriggerWorld& world, size_t count) const {
            world.PrefetchRun(places, count);
        }
    };
    PlaceParts(Parts{ids, places, enabled}, count, x, y, z, radius);
}

void TriggerWorld::PlaceRun(RunVolume* volumes, size_t count, const float* x, float y,
                            const float* z, const float* radius) {
    struct Parts {
        RunVolume* volumes;
        VolumeId Id(size_t i) const { return volumes[i].id; }
        uint32_t& Place(size_t i) const { return volumes[i].place; }
        bool On(size_t i) const { return volumes[i].on != 0; }
        void Prefetch(const TriggerWorld& world, size_t count) const {
            world.PrefetchRun(volumes, count);
        }
    };
    PlaceParts(Parts{volumes}, count, x, y, z, radius);
}

[[gnu::always_inline]] inline void TriggerWorld::Set(uint32_t place, bool enabled, Sphere sphere) {
    SlotState& state = state_[place];
    Sphere& s = spheres_[place];
    sphere.radius = std::max(sphere.radius, 0.0f);
    const uint8_t on = enabled ? 1 : 0;
    if (state.enabled == on && s.radius == sphere.radius) {
        if (s.x == sphere.x && s.y == sphere.y && s.z == sphere.z) return;
        s = sphere;  // the usual change: it moved, and the radius sum stays
    } else {
        Forget(place);
        state.enabled = on;
        s = sphere;
        Count(place);
    }
    Touch(place);
}

void TriggerWorld::SetFilter(VolumeId id, uint32_t category, uint32_t listenMask) {
    const uint32_t place = Place(id);
    if (place == 0) return;
    category_[place] = category;
    listenMask_[place] = listenMask;
    state_[place].listener = listenMask != 0 ? 1 : 0;
    filter_[place] = BroadphaseGrid::Filter(category, listenMask);
    Touch(place);
}

uint64_t TriggerWorld::UserData(VolumeId id) const {
    const uint32_t place = Place(id);
    return place == 0 ? 0 : userData_[place];
}

void TriggerWorld::SetCellSpan(float meanRadii) {
    cellSpan_ = std::isfinite(meanRadii) ? std::clamp(meanRadii, kMinCellSpan, kMaxCellSpan)
                                         : kDefaultCellSpan;
}

VolumeView TriggerWorld::View() const {
    return {spheres_, reinterpret_cast<const std::byte*>(body_.data()), sizeof(uint32_t), category_,
            listenMask_};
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
    if (fromEmpty_) TakeEdgeAfresh();
    // By slots, not places: the edge the world takes stays what it always was.
    const float cellSize = regridded_ == 0 ? ChooseCellSize() : cellSize_;
    const bool regridNow =
        cellSize != cellSize_ && (cellSize_ == 0 || slots_.size() <= regridBatch_);
    // A new grid places every volume: the new ones need no place in the old one first.
    if (regridNow)
        created_.clear();
    else
        PlaceCreated();
    if (regridded_ == 0) {
        if (cellSize != cellSize_) {
            if (regridNow) {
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
    const SlotState* const state = state_.data();
    const ContactDiffResult diff = DiffContacts(
        touching_, found_, replacedPlaces_.empty() ? std::span<const uint8_t>() : replaced_,
        quietCount_ == 0 ? std::span<const uint8_t>() : reportsStay_,
        [state](uint32_t place) {
            return VolumeId{state[place].slot, state[place].generation};
        },
        events_);
    eventCount_ = diff.count;
    if (!diff.sorted) SortEvents();
    for (const uint32_t place : replacedPlaces_)
        replaced_[place] = 0;
    replacedPlaces_.clear();
    touching_.swap(found_);
    if (regridded_ != 0 && regridded_ >= spheres_.size()) FinishRegrid();
}

void TriggerWorld::SortEvents() {
    const size_t n = eventCount_;
    const auto before = [](const ContactEvent& x, const ContactEvent& y) {
        return x.a.index != y.a.index ? x.a.index < y.a.index : x.b.index < y.b.index;
    };
    const auto events = events_.begin(), end = events + std::ptrdiff_t(n);
    constexpr size_t kRadixFrom = 512;
    if (n < kRadixFrom) {
        std::sort(events, end, before);
        return;
    }
    // A busy step has tens of thousands of events, which a comparison sort takes a good
    // share of the step for: sorted instead by their ids' slots, a digit at a time, least
    // first, each key carrying the event's index below the slots.
    const uint32_t slotBits = uint32_t(std::bit_width(slots_.size() - 1));
    const uint32_t indexBits = uint32_t(std::bit_width(n - 1));
    if (2 * slotBits + indexBits > 64) {
        std::sort(events, end, before);
        return;
    }
    constexpr uint32_t kDigitBits = 11, kDigits = 1u << kDigitBits;
    const uint32_t passes = (2 * slotBits + kDigitBits - 1) / kDigitBits;
    eventKeys_.resize(n);
    keyScratch_.resize(n);
    counts_.assign(size_t(passes) * kDigits, 0);
    for (size_t i = 0; i < n; ++i) {
        const ContactEvent& e = events_[i];
        const uint64_t slots = (uint64_t(e.a.index) << slotBits) | e.b.index;
        eventKeys_[i] = (slots << indexBits) | i;
        for (uint32_t pass = 0; pass < passes; ++pass)
            ++counts_[pass * kDigits + ((slots >> (pass * kDigitBits)) & (kDigits - 1))];
    }
    for (uint32_t pass = 0; pass < passes; ++pass) {
        uint32_t* count = counts_.data() + size_t(pass) * kDigits;
        const uint32_t shift = indexBits + pass * kDigitBits;
        if (count[(eventKeys_[0] >> shift) & (kDigits - 1)] == n) continue;  // one digit
        uint32_t at = 0;
        for (uint32_t d = 0; d < kDigits; ++d)
            at += std::exchange(count[d], at);
        for (const uint64_t key : eventKeys_)
            keyScratch_[count[(key >> shift) & (kDigits - 1)]++] = key;
        eventKeys_.swap(keyScratch_);
    }
    if (sortedEvents_.size() < events_.size()) sortedEvents_.resize(events_.size());
    const uint64_t indexMask = (uint64_t(1) << indexBits) - 1;
    for (size_t i = 0; i < n; ++i)
        sortedEvents_[i] = events_[eventKeys_[i] & indexMask];
    events_.swap(sortedEvents_);
}

void TriggerWorld::TakeEdgeAfresh() {
    // A new scene's volumes all wait to be placed, at the edge the old scene's radii chose: a
    // big world would hold it until the radii had stayed away from it for a while and then
    // fill a second grid over several steps. With nothing else in the grid, it takes the edge
    // for the new radii now, for the cost of emptying it.
    fromEmpty_ = false;
    const float cellSize = ChooseCellSize();
    if (cellSize == cellSize_) return;
    // The fresh grid holds no hidden volume.
    ForgetLeaving();
    cellSize_ = cellSize;
    grid_.Reset(cellSize_);
    driftedSteps_ = 0;
}

void TriggerWorld::PlaceCreated() {
    // Grid placement depends on no order, so placing them here, together, finds the same pairs
    // as placing each as it was made. A new scene makes tens of thousands at once, each in
    // cells anywhere in the grid's table: the grid places those together. (While a new grid
    // fills, a volume may go to both grids: one at a time then.)
    const size_t n = created_.size();
    if (n >= placeTogetherFrom_ && regridded_ == 0) {
        // One destroyed since was never placed, or hides in its cells until it leaves them.
        size_t live = 0;
        for (const uint32_t place : created_)
            if (state_[place].live) created_[live++] = place;
        const auto describe = [](const void* owner, uint32_t place) {
            const TriggerWorld& world = *static_cast<const TriggerWorld*>(owner);
            const SlotState& state = world.state_[place];
            return BroadphaseGrid::NewVolume{world.body_[place],
                                             state.listener ? world.filter_[place] : uint8_t(0),
                                             state.Active(), state.grouped != 0};
        };
        grid_.PlaceMany(std::span<const uint32_t>(created_.data(), live), spheres_.data(), describe,
                        this);
        created_.clear();
        return;
    }
    // Fewer: the cells are asked for a few volumes ahead, first where the table keeps them,
    // then the cells themselves.
    constexpr size_t kTableAhead = 16, kCellsAhead = 6;
    for (size_t i = 0; i < n; ++i) {
        if (i + kTableAhead < n) grid_.PrefetchCells(spheres_[created_[i + kTableAhead]]);
        if (i + kCellsAhead < n) grid_.PrefetchCellData(spheres_[created_[i + kCellsAhead]]);
        const uint32_t place = created_[i];
        // One destroyed since was never placed, or hides in its cells until it leaves them.
        if (state_[place].live) PlaceInGrid(place);
    }
    created_.clear();
}

void TriggerWorld::LeaveSome() {
    // Leaving costs about what placing costs; a share of the backlog keeps it from growing.
    constexpr size_t kLeavesPerStep = 8192;
    const size_t count = std::max(kLeavesPerStep, leavingPlaces_.size() / 16);
    for (size_t n = 0; n < count && !leavingPlaces_.empty(); ++n) {
        const uint32_t place = leavingPlaces_.back();
        leavingPlaces_.pop_back();
        if (!leaving_[place]) continue;  // reused meanwhile, and out of its old cells then
        leaving_[place] = 0;
        grid_.Leave(place);
    }
}

void TriggerWorld::ForgetLeaving() {
    for (const uint32_t place : leavingPlaces_)
        leaving_[place] = 0;
    leavingPlaces_.clear();
}

void TriggerWorld::Regrid(float cellSize) {
    // The fresh grid holds no hidden volume.
    ForgetLeaving();
    cellSize_ = cellSize;
    grid_.Reset(cellSize_);
    // The running sum drifts by rounding; a fresh grid is the moment to start it exact.
    radiusSum_ = 0;
    activeCount_ = 0;
    // Summed in slot order, as the edge has always been chosen; a free slot names place 0,
    // which is never active.
    for (uint32_t slot = 1; slot < slots_.size(); ++slot)
        Count(slots_[slot].place);
    for (uint32_t place = 1; place < spheres_.size(); ++place)
        PlaceInGrid(place);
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
    next_.AdoptPairs(grid_, View());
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
    const size_t perPlace =
        sizeof(Sphere) + sizeof(SlotState) + 3 * sizeof(uint32_t) + sizeof(uint64_t) + 4;
    return spheres_.capacity() * perPlace + slots_.capacity() * sizeof(SlotEntry) +
           packer_.MemoryBytes() +
           (replacedPlaces_.capacity() + freeSlots_.capacity() + leavingPlaces_.capacity() +
            created_.capacity()) *
               4 +
           (touching_.capacity() + found_.capacity() + foundLate_.capacity() + merged_.capacity()) *
               sizeof(uint64_t) +
           (events_.capacity() + sortedEvents_.capacity()) * sizeof(ContactEvent) +
           (eventKeys_.capacity() + keyScratch_.capacity()) * sizeof(uint64_t) +
           counts_.capacity() * sizeof(uint32_t) + grid_.MemoryBytes() + next_.MemoryBytes() +
           retired_.MemoryBytes();
}

}  // namespace platform
