#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/memory/LargeVector.h"
#include "platform/physics/CellTable.h"
#include "platform/physics/GridExtent.h"
#include "platform/physics/VolumeView.h"

namespace platform {

/// Hashed grid over the X–Z plane that persists from step to step. A volume sits in every
/// square cell its X–Z bounding box touches, and the world tells the grid which volumes
/// changed; one that moved without leaving its block of cells costs nothing here, so food
/// that lies still and snake segments creeping inside their cells are never re-hashed. Only
/// listeners walk the cells, so pairs of passive volumes are never looked at.
///
/// A pair found in several cells is kept only in the cell holding the lower corner of the two
/// boxes' intersection, so big volumes report each pair once. A cell that empties is dropped
/// at once, so the grid's memory follows what is occupied, not where snakes have been.
class BroadphaseGrid {
  public:
    /// Volumes that would cover more cells than this stay out of the grid and are tested
    /// against every volume instead: cheaper than hashing thousands of cells for one volume.
    static constexpr uint32_t kMaxCellsPerVolume = 4096;
    /// Places per chunk: the passive volumes of one body that lie in one chunk of places sit
    /// in the cells as one entry, whose block covers all of theirs. A snake's run then costs
    /// the cells one stamp per chunk, and a listener passing it one bound test (and a test of
    /// each part only where the bound meets it) instead of a test per part.
    static constexpr uint32_t kChunkPlaces = 16;

    /// Forgets every volume and takes a new cell edge (world units); every slot must be
    /// updated again before the next `FindPairs`.
    void Reset(float cellSize);
    float CellSize() const { return cellSize_; }
    /// Room for slots below `slots` without moving the per-slot arrays. Touches no memory:
    /// filling a new grid a batch a step then faults its pages in a batch at a time, where
    /// doubling an array of half a million slots would fault tens of megabytes in one step.
    void Reserve(size_t slots);
    /// What the grid keeps of a volume's filter: 0 for a passive volume, else its category
    /// and listen mask folded into four bits each (bit i of a mask on bit i % 4). Two volumes
    /// whose masks meet also meet folded, so a listener passes over another whose folded masks
    /// miss its own without reading where it is; the few that meet only folded are dropped
    /// where every hit's filter is checked.
    static uint8_t Filter(uint32_t category, uint32_t listenMask) {
        if (listenMask == 0) return 0;
        const auto fold = [](uint32_t mask) {
            mask |= mask >> 16;
            mask |= mask >> 8;
            mask |= mask >> 4;
            return mask & 15u;
        };
        return uint8_t(fold(category) | fold(listenMask) << 4);
    }

    /// Brings one slot in line with its volume: the cells its box covers now, none when it is
    /// inactive, or the oversized list. Inline, as every volume that moved comes here: the
    /// usual case, a volume that stays in its block, costs a box and the stamps on its cells.
    /// `grouped`: the slot lies in a chunk of places owned by one body (see kChunkPlaces); a
    /// passive volume there joins its chunk's entry and costs nothing more until the next
    /// `FindPairs`, which settles each changed chunk once.
    /// `listener`: the volume's `Filter`, 0 for a passive volume. `body` is read only where the
    /// volume comes into cells or into its chunk's entry: a part that moves within its chunk's
    /// entry never loads it.
    [[gnu::always_inline]] void Update(uint32_t slot, const Sphere& sphere, uint8_t listener,
                                       const uint32_t& body, bool active, bool grouped) {
        if (slot >= placements_.size()) [[unlikely]]
            Grow(slot);
        if (grouped && active && !listener) [[likely]] {
            ChunkBound& bound = bounds_[slot / kChunkPlaces];
            if ((bound.members >> (slot % kChunkPlaces)) & 1u) {
                MarkChunk(slot / kChunkPlaces, bound);
                return;
            }
            Join(slot, body);
            return;
        }
        Placement& p = placements_[slot];
        if (p.where == Where::Chunk) [[unlikely]]
            Part(slot);
        if (active && p.where == Where::Cells && p.listener == listener) [[likely]] {
            const grid_extent::Extent e = grid_extent::Of(sphere, inverseCell_);
            if (e.column == p.block.column && e.row == p.block.row &&
                e.columns == p.block.columns && e.rows == p.block.rows) {
                StampCells(p);
                if (listener) Flag(slot);
                return;
            }
        }
        Replace(slot, sphere, listener, body, active, p);
    }

    /// What `Update` takes of a volume besides its slot and sphere, for `PlaceMany`, which asks
    /// for it through `DescribeNew` (with the `owner` given there).
    struct NewVolume {
        uint32_t body = 0;
        uint8_t listener = 0;
        bool active = false, grouped = false;
    };
    using DescribeNew = NewVolume (*)(const void* owner, uint32_t slot);
    /// `Update` for many volumes at once, most of them new to the grid (a new scene's). Those
    /// that come into cells afresh are placed together: their cells are ordered by where the
    /// cell table keeps them and filled in one pass, so that the table and the cells are
    /// walked in order instead of at random, once per volume. The rest go through `Update`
    /// after them: placement depends on no order. Scratch of 8 bytes a cell: the first step of
    /// a new scene faults in every new page it writes.
    void PlaceMany(std::span<const uint32_t> slots, const Sphere* spheres, DescribeNew describe,
                   const void* owner);

    /// For a volume that is gone but still sits in its cells, with its sphere's X made NaN so
    /// that no sphere test finds it: it stops looking for pairs at once, and `Leave` takes it
    /// out of its cells later. The pairs it was in drop out of every listener's kept pairs.
    void Hide(uint32_t slot) {
        if (slot >= placements_.size() || !listening_[slot]) return;
        listening_[slot] = 0;
        --listenerCount_;
    }
    /// Takes a hidden volume out of its cells. The listeners there are not told: nothing they
    /// found changes, as no test found the hidden volume since it was hidden.
    void Leave(uint32_t slot) {
        if (slot < placements_.size()) Remove(slot, placements_[slot], /*tell=*/false);
    }

    /// Brings the entries of the chunks changed since they were last settled in line with
    /// their members. `FindPairs` does it in any case; right after a body's run, while its
    /// spheres are at hand, it costs a fraction of that.
    void SettleChunks(const VolumeView& volumes);

    /// A hint that `slot` will be updated soon. Changes nothing.
    ///
    /// The hints are inlined by force: a function that only asks for lines has no effect the
    /// compiler counts, and a call to one that it has not inlined by then is dropped.
    [[gnu::always_inline]] void Prefetch(uint32_t slot) const {
        if (slot < placements_.size()) {
            const char* p = reinterpret_cast<const char*>(&placements_[slot]);
            __builtin_prefetch(p, 1);
            __builtin_prefetch(p + sizeof(Placement) - 1, 1);
            __builtin_prefetch(&bounds_[slot / kChunkPlaces], 1);
        }
    }
    /// As `Prefetch`, for a slot of a body's run.
    /// A bound (24 bytes) or a chunk's entry (36) may straddle two lines: the line placing
    /// reads first is asked for, and the chunk's other end too.
    [[gnu::always_inline]] void PrefetchGrouped(uint32_t slot) const {
        if (slot >= placements_.size()) return;
        const ChunkBound& bound = bounds_[slot / kChunkPlaces];
        __builtin_prefetch(&bound.members, 1);
        __builtin_prefetch(&bound.minX, 1);
        const char* chunk = reinterpret_cast<const char*>(&chunks_[slot / kChunkPlaces]);
        __builtin_prefetch(chunk);
        __builtin_prefetch(chunk + sizeof(Chunk) - 1);
    }

    /// Hints that a volume with this sphere will be placed soon, in two stages: `PrefetchCells`
    /// asks for where its cells are looked up, `PrefetchCellData` (once that is at hand) for
    /// the cells themselves. For a batch of new volumes, whose cells lie anywhere in the table.
    /// Change nothing.
    [[gnu::always_inline]] void PrefetchCells(const Sphere& sphere) const {
        const grid_extent::Extent e = grid_extent::Of(sphere, inverseCell_);
        if (e.columns * e.rows > int64_t(Placement::kInline)) return;
        for (int32_t r = 0; r < int32_t(e.rows); ++r)
            for (int32_t c = 0; c < int32_t(e.columns); ++c)
                table_.Prefetch(e.column + c, e.row + r);
    }
    [[gnu::always_inline]] void PrefetchCellData(const Sphere& sphere) const {
        const grid_extent::Extent e = grid_extent::Of(sphere, inverseCell_);
        if (e.columns * e.rows > int64_t(Placement::kInline)) return;
        for (int32_t r = 0; r < int32_t(e.rows); ++r) {
            for (int32_t c = 0; c < int32_t(e.columns); ++c) {
                const uint32_t id = table_.Find(e.column + c, e.row + r);
                if (id == CellTable::kNone) continue;
                __builtin_prefetch(&cells_[id]);
                __builtin_prefetch(&marks_[id], 1);
            }
        }
    }

    /// Appends every overlapping, wanted pair once as a `PairKey`. Pairs found from their lower
    /// index go to `ordered`, already ascending; the rest (a passive volume with a lower index
    /// than its listener, or pairs with an oversized volume) go to `unordered`.
    void FindPairs(const VolumeView& volumes, std::vector<uint64_t>& ordered,
                   std::vector<uint64_t>& unordered);

    /// Takes over the pairs `other` found in its last `FindPairs` as this grid's own, so that
    /// the next `FindPairs` looks again only where something changed since. For a grid that
    /// holds the same volumes as `other` at another cell edge and has been told of every change
    /// since they were placed: the pairs are the same whatever the cells. Refused (false, and
    /// every listener looks afresh) where either grid keeps oversized volumes, whose pairs
    /// depend on the cell edge.
    /// `volumes`: as they are now, for the chunks changed since they were placed.
    bool AdoptPairs(const BroadphaseGrid& other, const VolumeView& volumes);

    /// Frees the memory of up to `cells` of the grid's cells (their member lists), for a grid
    /// that is no longer used; true once it holds nothing more than an empty grid. Spread over
    /// steps, a big grid's hundreds of thousands of lists never cost one step their freeing.
    bool ReleaseSome(size_t cells);

    /// Entries in the cells (one per volume and cell it covers).
    size_t EntryCount() const { return entryCount_; }
    /// Cells holding at least one volume.
    size_t CellCount() const { return table_.Size(); }
    std::span<const uint32_t> Oversized() const { return oversized_; }
    /// Bytes held by the grid's buffers.
    size_t MemoryBytes() const;

  private:
    /// The block of cells a volume covers, in cell coordinates.
    struct Block {
        int32_t column = 0, row = 0;
        uint16_t columns = 0, rows = 0;
        bool operator==(const Block&) const = default;
        uint32_t Count() const { return uint32_t(columns) * rows; }
    };
    /// `Chunk`: a member of its chunk's entry, which is in the cells (or oversized) for it.
    enum class Where : uint8_t { Nowhere, Cells, Oversized, Chunk };
    /// Where a slot is now, in half a cache line: a body's run reads one after the other.
    /// The numbers of its block's cells, row by row, are kept inline for the usual small
    /// block; a bigger one keeps them in `spill_`, at the index `cells[0]` holds.
    struct Placement {
        Block block;
        Where where = Where::Nowhere;
        /// The volume's `Filter`: 0 for a passive volume.
        uint8_t listener = 0;
        static constexpr size_t kInline = 4;
        std::array<uint32_t, kInline> cells{};
        bool Spills() const { return block.Count() > kInline; }
    };
    static_assert(sizeof(Placement) == 32);
    /// A chunk's entry: where it sits and its body.
    struct Chunk {
        Placement placement;
        uint32_t body = 0;
    };
    /// What a listener reads of a chunk's entry it meets: a box around its members' spheres
    /// over X and Z (rounded outwards) and which of its places are members; and the step in
    /// which a member last changed unsettled, which every member's change reads as well.
    struct ChunkBound {
        float minX = 0, maxX = 0, minZ = 0, maxZ = 0;
        uint32_t members = 0;
        uint32_t marked = 0;
    };
    /// A listener's wanted hits of the last step, in `lastResults_`.
    struct Kept {
        uint32_t at = 0, count = 0;
    };
    /// One volume in one cell: the slot index with the flags in the .cpp, and what lets a
    /// listener pass over it without reading where it is: for a passive volume (or a chunk's
    /// entry) its body, so that a listener passes over its own snake; for a listener its
    /// `Filter`, so that food passes over the food beside it. (A listener on the same body as
    /// another is dropped where every hit's filter is checked.)
    struct Member {
        uint32_t tag = 0;
        uint32_t screen = 0;
    };
    /// Members: first the listeners in slot order, then the passive volumes, so a listener
    /// only reads the listeners above itself.
    struct Cell {
        int32_t column = 0, row = 0;
        std::vector<Member> members;
        /// Where the last listener to look here this step sits among the members, so that the
        /// next one (listeners look in slot order) finds itself by stepping on from there;
        /// or, in a cell whose listeners were paired at once, where it read its pairs.
        uint32_t cursor = 0, cursorStep = 0;
    };

    const uint32_t* CellsOf(const Placement& p) const;
    uint32_t* CellsOf(Placement& p);
    /// Where `slot` is (or would go) among the cell's listeners.
    std::vector<Member>::iterator ListenerAt(uint32_t cell, uint32_t slot);
    /// What every change of a member reads of its cell, kept apart from the cells (8 bytes
    /// each, 8 to a cache line) so that a crowd of moving volumes does not load every cell.
    struct CellMark {
        /// The last `FindPairs` in which a member came, went, moved or changed.
        uint32_t touched = 0;
        /// The first members of the cell that are listeners.
        uint32_t listeners = 0;
    };
    /// Makes room for slots up to `slot`.
    [[gnu::noinline]] void Grow(uint32_t slot);
    /// Update's slow path: out of the old cells (or list), into the new ones.
    [[gnu::noinline]] void Replace(uint32_t slot, const Sphere& sphere, uint8_t listener,
                                   uint32_t body, bool active, Placement& p);
    /// `tell`: flag the listeners in the cells it leaves.
    void Remove(uint32_t slot, Placement& p, bool tell = true);
    /// `key`: the slot, or the chunk with kChunk (from the .cpp) for a chunk's entry.
    void RemoveFromCells(uint32_t key, Placement& p, bool tell);
    void InsertInCells(uint32_t key, uint32_t body, Placement& p);
    /// The number of the cell at these coordinates, made (empty) where there is none.
    uint32_t CellAt(int32_t column, int32_t row);
    /// Makes an empty cell at coordinates the table does not hold.
    uint32_t NewCell(int32_t column, int32_t row);
    /// Gives a spilling placement its list of cells.
    void TakeSpill(Placement& p);
    /// Puts a member (a volume, or a chunk's entry, of this slot) in the cell: a listener in
    /// its place among the listeners, a passive volume after them.
    void AddMember(uint32_t id, uint32_t slot, Member member);
    /// The flags of a member in the cell at (c, r) of its block.
    static uint32_t FirstFlags(uint32_t c, uint32_t r);
    /// A passive grouped volume joins its chunk's entry, or leaves it.
    [[gnu::noinline]] void Join(uint32_t slot, uint32_t body);
    [[gnu::noinline]] void Part(uint32_t slot);
    void MarkChunk(uint32_t c, ChunkBound& bound) {
        if (bound.marked == step_) return;
        bound.marked = step_;
        markedChunks_.push_back(c);
    }
    void SettleChunk(const VolumeView& volumes, uint32_t c);
    void FindFromListener(const VolumeView& volumes, uint32_t q, std::vector<uint64_t>& ordered,
                          std::vector<uint64_t>& unordered);
    /// Appends the listener's wanted hits to `results_`, in slot order. Where they are the
    /// pairs a cell found (each with a volume above this one), it also appends them to
    /// `ordered` as the cell wrote them and returns how many; else 0.
    size_t Look(const VolumeView& volumes, uint32_t q, const Placement& p,
                std::vector<uint64_t>& ordered);
    /// The folded masks another listener's filter must meet for a pair: a category this one
    /// listens to, or a listen mask that takes this one's category (see Filter).
    static uint32_t Wants(uint8_t filter) {
        return uint32_t(filter >> 4) | uint32_t(filter & 15u) << 4;
    }
    /// At a cell's first visit in a step: finds the pairs among its listeners at once, into
    /// `cellPairs_`, where that costs less than each listener looking for its own (see .cpp).
    bool PairCell(const VolumeView& volumes, const Cell& cell);
    /// Marks the cells as changed this step; their listeners are flagged by `FlagStamped`.
    void StampCells(const Placement& p);
    void FlagStamped();
    /// Every listener in the cells looks this step already (a new scene's first step): then
    /// the stamped cells flag no one.
    bool EveryListenerLooks() const;
    void Flag(uint32_t slot) {
        if (lookStamp_[slot] == step_) return;
        lookStamp_[slot] = step_;
        lookList_.push_back(slot);
    }
    void FindOversizedPairs(const VolumeView& volumes, std::vector<uint64_t>& unordered) const;

    float cellSize_ = 0;
    double inverseCell_ = 0;
    CellTable table_;
    LargeVector<Cell> cells_;
    LargeVector<CellMark> marks_;
    std::vector<uint32_t> freeCells_;
    LargeVector<Placement> placements_;
    /// Per chunk of places (slot / kChunkPlaces).
    LargeVector<Chunk> chunks_;
    LargeVector<ChunkBound> bounds_;
    std::vector<uint32_t> markedChunks_;
    /// Chunks whose entry would cover too many cells: their members are tested against
    /// every volume, as oversized volumes are.
    std::vector<uint32_t> oversizedChunks_;
    /// Per slot, beside the placements: only listeners use it.
    LargeVector<Kept> kept_;
    /// Cell lists of blocks too big to keep inline; index 0 is never used.
    std::vector<std::vector<uint32_t>> spill_{1};
    std::vector<uint32_t> freeSpill_;
    /// Per slot, 1 for a listener in the cells: walked in slot order at every step, so the
    /// pairs come out sorted, and one byte a slot keeps the walk short.
    LargeVector<uint8_t> listening_;
    size_t listenerCount_ = 0;
    std::vector<uint32_t> oversized_;
    size_t entryCount_ = 0;
    /// Scratch for `PlaceMany`: the cells of the volumes placed together (the index of the
    /// volume among those given, above the cell's index in its block) in the order of where
    /// the cell table keeps them, as counted by `newCounts_`; and the volumes left to `Update`,
    /// by index.
    std::vector<uint64_t> newOrder_;
    std::vector<uint32_t> newCounts_, placedLater_;
    /// Scratch for one listener's candidates that passed the sphere test.
    std::vector<uint32_t> hits_;
    /// Scratch for one listener's listener candidates, gathered to be tested together.
    std::vector<uint32_t> candidates_;
    /// The pairs of the cells paired this step (PairKey, ascending), each cell's closed by
    /// ~0, up to `cellPairsAt_`; and the scratch copies of a cell's listeners they come from.
    std::vector<uint64_t> cellPairs_;
    size_t cellPairsAt_ = 0;
    std::vector<float> packed_;
    std::vector<uint32_t> packedTags_;
    /// Whether the last cell paired wants every pair it found; and the scratch table that
    /// tells its listeners' bodies apart, each entry a body under the stamp of its cell.
    bool wantedPairs_ = false;
    std::vector<uint64_t> bodyTable_;
    uint32_t bodyStamp_ = 0;
    /// Every listener's wanted hits, this step's and the last one's. A listener whose cells
    /// saw no change since the last step has the same pairs: it copies them instead of looking,
    /// and one without pairs is not visited at all, which is what keeps food lying far from
    /// any snake free.
    LargeVector<uint32_t> results_, lastResults_;
    /// Listeners that must look this step: they changed, or something in one of their cells
    /// came, went, moved or changed. `lookStamp_` (per slot) keeps each in the list once.
    LargeVector<uint32_t> lookStamp_;
    std::vector<uint32_t> lookList_;
    /// Cells with listeners first stamped since the last step, and scratch for their listeners.
    std::vector<uint32_t> stamped_, flagged_;
    /// Listeners that had pairs at the last step, ascending, and those of this step.
    std::vector<uint32_t> withResults_, nextWithResults_;
    std::vector<uint32_t> visit_;
    /// A bit per slot, all clear between steps: the listeners to visit, gathered in slot order.
    std::vector<uint64_t> visitBits_;
    /// Nothing has been placed since the last `Reset` (or since the grid was made): every
    /// placement, cell and list is as a Reset leaves it. Every way into the grid goes through
    /// Replace, Join or PlaceMany first.
    bool pristine_ = true;
    /// Counts the calls of `FindPairs`; changes are stamped with the coming one.
    uint32_t step_ = 2;
};

}  // namespace platform
