#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/physics/CellTable.h"
#include "platform/physics/VolumeView.h"

namespace platform {

/// Hashed grid over the X–Z plane. A volume goes into every square cell its X–Z bounding box
/// touches; only listeners walk the cells, so pairs of passive volumes are never looked at.
///
/// The entries are rebuilt at every step (nearly everything moves), but the cells persist:
/// a volume whose block of cells did not change since the last step (food, and a snake segment
/// on most steps) keeps its cell numbers without hashing. Within a cell the listeners come first
/// and the passive volumes after, each part in slot order, so a listener only reads the
/// listeners above itself.
///
/// A pair found in several cells is kept only in the cell holding the lower corner of the two
/// boxes' intersection, so big volumes report each pair once.
class BroadphaseGrid {
  public:
    /// Volumes that would cover more cells than this stay out of the grid and are tested
    /// against every volume instead: cheaper than hashing thousands of cells for one volume.
    static constexpr uint32_t kMaxCellsPerVolume = 4096;

    /// `cellSize` is the cell edge in world units; changing it starts the cells afresh.
    void Build(const VolumeView& volumes, float cellSize);

    /// Appends every overlapping, wanted pair once as a `PairKey`. Pairs found from their lower
    /// index go to `ordered`, already ascending; the rest (a passive volume with a lower index
    /// than its listener, or pairs with an oversized volume) go to `unordered`.
    void FindPairs(const VolumeView& volumes, std::vector<uint64_t>& ordered,
                   std::vector<uint64_t>& unordered);

    /// Entries of the last build (one per volume and cell it covers).
    size_t EntryCount() const { return entries_.size(); }
    /// Cells known to the grid, including ones that emptied since they were made.
    size_t CellCount() const { return cells_.Size(); }
    std::span<const uint32_t> Oversized() const { return oversized_; }
    /// Bytes held by the grid's buffers.
    size_t MemoryBytes() const;

  private:
    /// One volume in one cell, copied so that walking a cell reads memory in order. `tag` packs
    /// the slot index with the flags in the .cpp.
    struct Entry {
        float x, z, y, radius;
        uint32_t tag;
    };
    /// The block of cells a volume covers, in cell coordinates; empty (`columns == 0`) for
    /// volumes that are inactive or oversized.
    struct Block {
        int32_t column = 0, row = 0;
        uint16_t columns = 0, rows = 0;
        bool operator==(const Block&) const = default;
    };

    void AssignCells(const VolumeView& volumes, float cellSize);
    void FillEntries(const VolumeView& volumes);
    void FindFromListener(const VolumeView& volumes, uint32_t q, std::vector<uint64_t>& ordered,
                          std::vector<uint64_t>& unordered);
    void FindOversizedPairs(const VolumeView& volumes, std::vector<uint64_t>& unordered) const;

    CellTable cells_;
    float cellSize_ = 0;
    bool forgetCells_ = true;
    /// Per slot, this build's and the last build's.
    std::vector<Block> blocks_, lastBlocks_;
    /// Slot -> its first element in `entryCells_` (one extra element at the end).
    std::vector<uint32_t> firstEntry_, lastFirstEntry_;
    /// For each volume in slot order, the cells of its block, row by row.
    std::vector<uint32_t> entryCells_, lastEntryCells_;
    /// Where each element of `entryCells_` landed in `entries_`.
    std::vector<uint32_t> entrySlot_;
    /// Per cell: entry counts while building, then where its listeners and its passive
    /// volumes start in `entries_`. `cellStart_` has one extra element at the end.
    std::vector<uint32_t> listenerCount_, passiveCount_;
    std::vector<uint32_t> cellStart_, passiveStart_;
    std::vector<Entry> entries_;
    std::vector<uint32_t> oversized_;
    /// Scratch for one listener's candidates that passed the sphere test.
    std::vector<uint32_t> hits_;
};

}  // namespace platform
