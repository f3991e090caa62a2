#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/memory/LargeVector.h"
#include "platform/physics/BroadphaseGrid.h"
#include "platform/physics/StoragePacker.h"
#include "platform/physics/TriggerTypes.h"
#include "platform/physics/VolumeView.h"

namespace platform {

/// Sphere trigger volumes that report, once per fixed physics step, which pairs began to
/// overlap, still overlap, and stopped overlapping. Knows nothing of the scene: the scene
/// pushes positions in before `Step` and reads `Events` after it.
///
/// The game lives on the X–Z plane, so the broadphase is a hashed grid over X and Z; the exact
/// test is 3D. Spheres that exactly touch do not overlap. A pair is two live, enabled volumes
/// on different bodies where at least one listens to the other's category. Cost grows with the
/// number of listeners, changed volumes and pairs, never with their square: the grid persists,
/// a volume costs a step nothing while it neither moves nor changes, and passive volumes
/// (listenMask 0) are only ever found, so a crowd of them costs little.
///
/// Single-threaded. Calls with a null or stale id do nothing (or return the zero value).
class TriggerWorld {
  public:
    TriggerWorld();

    VolumeId Create(const VolumeDef& def);
    /// The volume's pairs vanish silently: no End is reported for a destroyed volume.
    void Destroy(VolumeId id);
    /// `Destroy` for each id in the order given, with what each reads asked for a few ids
    /// ahead: a scene that lets a whole field of food go hands its volumes over at once.
    void Destroy(std::span<const VolumeId> ids);
    /// Grows the lists that destroying every live volume at once fills (a scene load's) to
    /// hold that, and brings in the pages of their room, at most `budget` bytes of it (taken
    /// off it): called a frame at a time as the world grows, the load neither copies them nor
    /// meets their pages.
    void PrepareDestroyEvery(size_t& budget);
    bool IsValid(VolumeId id) const;

    /// World position; takes effect at the next `Step`.
    void SetPosition(VolumeId id, float x, float y, float z);
    /// World radius; negative values count as 0.
    void SetRadius(VolumeId id, float radius);
    /// Switching off ends the volume's pairs at the next `Step`; switching on while overlapping
    /// gives a new Begin at the next `Step`.
    void SetEnabled(VolumeId id, bool enabled);
    /// Everything the scene hands over before a step in one call: switched on or off, the
    /// world position and the radius.
    void Place(VolumeId id, bool enabled, float x, float y, float z, float radius);
    /// `Place` for `count` volumes at height `y`, in the order given: a snake's body hands its
    /// segments over in one call, front to back, from its own arrays. `places` is the caller's
    /// memory of where each volume is stored (any value at first, 0 say): a guess that is
    /// checked against the id, and written where it was wrong. A body that keeps it needs no
    /// look-up of its ids, and what placing reads is asked for ahead from it.
    void PlaceRun(const VolumeId* ids, uint32_t* places, size_t count, const uint8_t* enabled,
                  const float* x, float y, const float* z, const float* radius);
    /// The same, with each volume's id, place and switch in one record.
    void PlaceRun(RunVolume* volumes, size_t count, const float* x, float y, const float* z,
                  const float* radius);
    /// Pairs that no longer pass the filter end at the next `Step`.
    void SetFilter(VolumeId id, uint32_t category, uint32_t listenMask);
    uint64_t UserData(VolumeId id) const;
    /// A hint that `id` will be placed soon: asks for what placing it reads. Changes nothing.
    ///
    /// The hints are inlined by force: a function that only asks for lines has no effect the
    /// compiler counts, and a call to one that it has not inlined by then is dropped.
    [[gnu::always_inline]] void Prefetch(VolumeId id) const {
        if (id.index == 0 || id.index >= slots_.size()) return;
        const uint32_t place = slots_[id.index].place;
        __builtin_prefetch(&state_[place]);
        __builtin_prefetch(&spheres_[place], 1);
        grid_.Prefetch(place);
    }
    /// A hint that a run with these places (as PlaceRun takes them) will be placed soon: asks
    /// for what placing its first `count` volumes reads. Changes nothing.
    [[gnu::always_inline]] void PrefetchRun(const uint32_t* places, size_t count) const {
        uint32_t before = ~0u;
        for (size_t i = 0; i < count; ++i) {
            PrefetchPlace(places[i], before);
            before = places[i];
        }
    }
    /// As above, for a run kept as RunVolume records.
    [[gnu::always_inline]] void PrefetchRun(const RunVolume* volumes, size_t count) const {
        uint32_t before = ~0u;
        for (size_t i = 0; i < count; ++i) {
            PrefetchPlace(volumes[i].place, before);
            before = volumes[i].place;
        }
    }
    /// A hint that UserData(id) will be asked soon. Changes nothing.
    [[gnu::always_inline]] void PrefetchUserData(VolumeId id) const {
        if (id.index == 0 || id.index >= slots_.size()) return;
        const uint32_t place = slots_[id.index].place;
        __builtin_prefetch(&state_[place]);
        __builtin_prefetch(&userData_[place]);
    }

    /// One fixed physics step: finds the overlapping pairs and this step's events. Refused
    /// while steps are held (asserted in debug builds).
    void Step();
    /// Holds steps while the events of the last one are being read: a step then would replace
    /// them under the reader.
    void HoldSteps(bool held) { stepsHeld_ = held; }
    bool StepsHeld() const { return stepsHeld_; }
    /// Events of the last `Step`, sorted by (a.index, b.index); each pair appears once, with the
    /// phase it is in (a continuing pair only where a side reports stays). Valid until the next
    /// `Step`.
    std::span<const ContactEvent> Events() const { return {events_.data(), eventCount_}; }
    /// Pairs overlapping after the last `Step`.
    size_t TouchingCount() const { return touching_.size(); }
    size_t VolumeCount() const { return liveCount_; }

    /// The grid's cell edge in mean radii of the active volumes (1 to 64; default 8). Small
    /// cells mean fewer needless sphere tests, big ones fewer cells per volume and fewer moves
    /// from cell to cell. Where every volume moves and listens the cost is flat between four
    /// and eight; where most listeners rest among crowds of moving passive volumes, the moves
    /// between cells dominate and twice that does better. Takes effect at the next `Step`.
    void SetCellSpan(float meanRadii);
    static constexpr float kDefaultCellSpan = 8.0f;
    /// Grid cell edge (world units) the last `Step` used.
    float CellSize() const { return cellSize_; }
    /// A new cell edge means placing every volume again. A world of at most this many slots
    /// does it within one step; a bigger one waits until the radii have drifted for a while,
    /// then keeps using the old grid while it fills the new one this many slots a step, and
    /// switches once the new one holds them all, so a jump of the mean radius (a field of
    /// food ageing out at once) never stalls one step. At least 1.
    void SetRegridBatch(size_t slots) { regridBatch_ = std::max<size_t>(slots, 1); }
    /// From this many volumes made between two steps on, the grid places them together, their
    /// cells in the order its table keeps them (a new scene's); fewer go one by one.
    void SetPlaceTogetherFrom(size_t volumes) { placeTogetherFrom_ = volumes; }
    static constexpr size_t kDefaultPlaceTogetherFrom = 1024;
    /// Steps the radii must stay away from the edge before a big world fills a new grid.
    void SetRegridDelay(uint32_t steps) { regridDelay_ = steps; }
    static constexpr uint32_t kDefaultRegridDelay = 64;
    static constexpr size_t kDefaultRegridBatch = 16384;
    /// True while a new grid is being filled (CellSize is still the old edge).
    bool Regridding() const { return regridded_ != 0; }
    /// Bytes held by the world's buffers, for memory budgets.
    size_t MemoryBytes() const;

  private:
    /// Asks for the lines placing the volume at `place` reads, those it shares with the volume
    /// at `before` once only.
    [[gnu::always_inline]] void PrefetchPlace(uint32_t place, uint32_t before) const {
        constexpr uint32_t kSpheresPerLine = 64 / sizeof(Sphere);
        constexpr uint32_t kStatesPerLine = 64 / sizeof(SlotState);
        if (place < state_.size() && place / kSpheresPerLine != before / kSpheresPerLine) {
            __builtin_prefetch(&spheres_[place], 1);
            if (place / kStatesPerLine != before / kStatesPerLine)
                __builtin_prefetch(&state_[place]);
        }
        if (place / StoragePacker::kChunk != before / StoragePacker::kChunk)
            grid_.PrefetchGrouped(place);
    }
    /// Both PlaceRuns: `Parts` gives part i's id, its place (to be mended) and its switch.
    template <typename Parts>
    void PlaceParts(const Parts& parts, size_t count, const float* x, float y, const float* z,
                    const float* radius);
    /// Appends `StoragePacker::kChunk` empty places to every per-place table.
    void AddPlaces();
    /// The storage place of a live volume, or 0.
    uint32_t Place(VolumeId id) const;
    VolumeView View() const;
    float ChooseCellSize() const;
    /// Brings the grid in line with a place that changed, once the grid has a cell edge.
    void Touch(uint32_t place);
    void PlaceInGrid(uint32_t place);
    /// The place again in the grid being filled, once it has been moved there.
    [[gnu::noinline]] void PlaceInNextGrid(uint32_t place);
    /// Drops the grid and places every volume in a new one with this edge, at once.
    void Regrid(float cellSize);
    /// One step's share of filling `next_`; switches to it once it holds every place.
    void RegridBatch();
    void FinishRegrid();
    /// Every change of state, position or radius of a live volume goes through here.
    void Set(uint32_t place, bool enabled, Sphere sphere);
    /// Keeps the sum of active radii (for the cell edge) as a volume changes.
    void Forget(uint32_t place);
    /// All of Destroy but the place given back to the packer.
    void Release(VolumeId id, uint32_t place);
    void PrefetchRelease(std::span<const VolumeId> ids, size_t i, bool body) const;
    void Count(uint32_t place);
    /// Brings the events, named by their ids as the diff gives them, into the order of the ids,
    /// which the pairs found by place need not be in.
    void SortEvents();

    /// What a VolumeId names: the place that holds its volume (0 while it holds none) and
    /// the generation the next id of the slot gets, or that the live one has.
    struct SlotEntry {
        uint32_t place = 0;
        uint32_t generation = 1;
    };
    /// Slot 0 stays empty so that the null id never names a volume. Slots are reused last
    /// freed first; the ids a game sees, and the order of its events, depend on nothing else.
    LargeVector<SlotEntry> slots_;
    std::vector<uint32_t> freeSlots_;

    /// Everything a change reads about its place besides the sphere and the body, in eight
    /// bytes: a body's run of a hundred parts reads these side by side, eight to a cache line.
    /// The slot takes the bits below the flags: no place, and so no slot, reaches 2^28.
    struct SlotState {
        uint32_t generation = 0;
        /// The slot of the volume here: a body placed in a run finds its next volume at the
        /// next place, and this tells whether it is there.
        uint32_t slot : 28 = 0;
        /// `listener`: 1 for a volume that listens; its folded filter is in `filter_`, read
        /// only for listeners, so a passive part's move loads nothing more.
        uint32_t live : 1 = 0, enabled : 1 = 0, listener : 1 = 0;
        /// 1 where the place lies in a chunk its body owns (StoragePacker): the grid holds the
        /// passive volumes of such a chunk as one entry.
        uint32_t grouped : 1 = 0;
        bool Active() const { return live && enabled; }
        /// Holds the live volume of this id.
        bool Holds(VolumeId id) const {
            return live && slot == id.index && generation == id.generation;
        }
    };
    static_assert(sizeof(SlotState) == 8);

    /// Every table below and the grids are indexed by storage place, which the packer hands
    /// out so that one body's volumes lie side by side; place 0 stays empty.
    StoragePacker packer_;
    LargeVector<Sphere> spheres_;
    LargeVector<SlotState> state_;
    /// Per place, the body given at Create (VolumeDef::body): read by the grid when a volume
    /// comes into cells, and by the pair filter, seldom by a volume that moves.
    LargeVector<uint32_t> body_;
    /// BroadphaseGrid::Filter of a listener's masks (0 for a passive volume).
    LargeVector<uint8_t> filter_;
    LargeVector<uint32_t> category_, listenMask_;
    LargeVector<uint64_t> userData_;
    /// Per place, 1 where the volume wants its continuing pairs reported (VolumeDef::reportsStay).
    LargeVector<uint8_t> reportsStay_;
    /// Live volumes that do not report stays; while there are none the diff skips the flags.
    size_t quietCount_ = 0;
    /// Per place, 1 while a destroyed volume is hidden in the grid and waits to leave its
    /// cells: a frame that destroys a whole field of food hands them to the grid a batch a
    /// step, not all in that frame.
    LargeVector<uint8_t> leaving_;
    std::vector<uint32_t> leavingPlaces_;
    /// Takes some of the hidden volumes out of the grid.
    void LeaveSome();
    /// `Destroy` of as many ids as there are live volumes (a scene load's), with the packer
    /// emptied at once; the places destroyed meanwhile, for the packer should some stay live.
    void DestroyEvery(std::span<const VolumeId> ids);
    std::vector<uint32_t> gone_;
    /// How far the room of each list DestroyEvery fills is brought in (PrepareDestroyEvery):
    /// `gone_`, `freeSlots_`, `leavingPlaces_`, `replacedPlaces_`.
    size_t destroyEveryPrepared_[4] = {};
    /// Room in the per-place lists for one entry a place, made as the places are added.
    void ReserveLists(size_t places);
    /// Empties the grid of the hidden volumes at once, for a world with none live.
    void StartAfresh();
    /// Volumes made since the last step, by place, for the grid to take at the next one.
    std::vector<uint32_t> created_;
    void PlaceCreated();
    /// See SetPlaceTogetherFrom.
    size_t placeTogetherFrom_ = kDefaultPlaceTogetherFrom;
    /// The world was empty when a volume was last made, and has not stepped since: every live
    /// volume is in `created_`, and the grid holds none that matters.
    bool fromEmpty_ = false;
    /// For a world whose every live volume is in `created_`: an empty grid at the edge their
    /// radii call for, before they are placed.
    void TakeEdgeAfresh();
    /// Forgets the hidden volumes, for a grid that never held them.
    void ForgetLeaving();
    /// Places whose volume was destroyed since the last step; their old pairs must not
    /// surface as End.
    LargeVector<uint8_t> replaced_;
    std::vector<uint32_t> replacedPlaces_;
    size_t liveCount_ = 0;
    /// Over the active volumes, for the cell edge.
    double radiusSum_ = 0;
    size_t activeCount_ = 0;

    BroadphaseGrid grid_;
    float cellSize_ = 0;
    /// While the edge changes: the grid at the new edge (`nextCellSize_`), which holds the
    /// places below `regridded_` and hears of their every change; 0 when no change is under way.
    BroadphaseGrid next_;
    float nextCellSize_ = 0;
    uint32_t regridded_ = 0;
    /// The grid given up at the last change of edge, freed a share at every step.
    BroadphaseGrid retired_;
    bool retiring_ = false;
    size_t regridBatch_ = kDefaultRegridBatch;
    /// A big world changes its edge only once the radii have stayed this many steps away
    /// from it: a field of food that ages out at once leaves its memory over the next second,
    /// and the two grids are better not held on top of it.
    uint32_t regridDelay_ = kDefaultRegridDelay;
    uint32_t driftedSteps_ = 0;
    float cellSpan_ = kDefaultCellSpan;
    /// Overlapping pairs as ascending `PairKey`s: those of the last step, and scratch for the next.
    std::vector<uint64_t> touching_, found_, foundLate_, merged_;
    /// Grows to the busiest step so far; the first `eventCount_` are the last step's.
    std::vector<ContactEvent> events_;
    /// Scratch for sorting the events.
    std::vector<uint64_t> eventKeys_, keyScratch_;
    std::vector<uint32_t> counts_;
    std::vector<ContactEvent> sortedEvents_;

    size_t eventCount_ = 0;
    bool stepsHeld_ = false;
};

}  // namespace platform
