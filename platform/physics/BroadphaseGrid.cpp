#include "platform/physics/BroadphaseGrid.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

/// World units added around every box, so that rounding in the box arithmetic can never lose
/// a pair that the sphere test finds.
constexpr double kBoxMargin = 1e-4;
/// Cell coordinates are clamped here, far beyond any arena, so that stray values stay integers.
constexpr double kCoordinateLimit = double(1 << 30);
/// Cells that emptied are dropped once they outnumber the occupied ones by more than this;
/// snakes roaming the arena would otherwise grow the table for ever.
constexpr size_t kStaleCellSlack = 4096;

constexpr uint32_t kFirstColumn = 1u << 30;
constexpr uint32_t kFirstRow = 1u << 29;
constexpr uint32_t kIndexMask = kFirstRow - 1;

/// Brings far-out (or NaN) coordinates back to the edge of the cell range.
double Clamp(double scaled) {
    return scaled > -kCoordinateLimit ? std::min(scaled, kCoordinateLimit) : -kCoordinateLimit;
}

/// Floor without a library call: shifted positive, truncation is the floor. `scaled` must lie
/// within the coordinate limit.
int32_t CellCoordinate(double scaled) {
    constexpr double kShift = 2 * kCoordinateLimit;
    return int32_t(int64_t(scaled + kShift) - int64_t(kShift));
}

}  // namespace

void BroadphaseGrid::Build(const VolumeView& v, float cellSize) {
    AssignCells(v, cellSize);
    FillEntries(v);
}

void BroadphaseGrid::AssignCells(const VolumeView& v, float cellSize) {
    if (cellSize != cellSize_) {
        cellSize_ = cellSize;
        forgetCells_ = true;
    }
    const bool reuse = !forgetCells_;
    if (forgetCells_) cells_.Clear();
    forgetCells_ = false;

    const size_t count = v.x.size();
    const double inverse = 1.0 / double(cellSize);
    blocks_.swap(lastBlocks_);
    firstEntry_.swap(lastFirstEntry_);
    entryCells_.swap(lastEntryCells_);
    blocks_.resize(count);
    firstEntry_.resize(count + 1);
    entryCells_.clear();
    listenerCount_.assign(cells_.Size(), 0);
    passiveCount_.assign(cells_.Size(), 0);
    oversized_.clear();

    for (size_t i = 0; i < count; ++i) {
        firstEntry_[i] = uint32_t(entryCells_.size());
        blocks_[i] = Block{};
        if (!v.active[i]) continue;
        const double reach = double(v.radius[i]) + kBoxMargin;
        double x0 = (double(v.x[i]) - reach) * inverse, x1 = (double(v.x[i]) + reach) * inverse;
        double z0 = (double(v.z[i]) - reach) * inverse, z1 = (double(v.z[i]) + reach) * inverse;
        if (!(std::fabs(x0) < kCoordinateLimit && std::fabs(x1) < kCoordinateLimit &&
              std::fabs(z0) < kCoordinateLimit && std::fabs(z1) < kCoordinateLimit)) {
            x0 = Clamp(x0);
            x1 = Clamp(x1);
            z0 = Clamp(z0);
            z1 = Clamp(z1);
        }
        const int32_t column = CellCoordinate(x0), row = CellCoordinate(z0);
        const int64_t columns = int64_t(CellCoordinate(x1)) - column + 1;
        const int64_t rows = int64_t(CellCoordinate(z1)) - row + 1;
        if (columns * rows > int64_t(kMaxCellsPerVolume)) {
            oversized_.push_back(uint32_t(i));
            continue;
        }
        const Block block{column, row, uint16_t(columns), uint16_t(rows)};
        blocks_[i] = block;
        std::vector<uint32_t>& counts = v.listenMask[i] != 0 ? listenerCount_ : passiveCount_;
        if (reuse && i < lastBlocks_.size() && lastBlocks_[i] == block) {
            const uint32_t* cell = &lastEntryCells_[lastFirstEntry_[i]];
            for (int64_t k = 0; k < columns * rows; ++k, ++cell) {
                entryCells_.push_back(*cell);
                ++counts[*cell];
            }
            continue;
        }
        for (int32_t r = 0; r < int32_t(rows); ++r) {
            for (int32_t c = 0; c < int32_t(columns); ++c) {
                const uint32_t cell = cells_.FindOrAdd(column + c, row + r);
                if (cell == listenerCount_.size()) {
                    listenerCount_.push_back(0);
                    passiveCount_.push_back(0);
                }
                ++counts[cell];
                entryCells_.push_back(cell);
            }
        }
    }
    firstEntry_[count] = uint32_t(entryCells_.size());

    const size_t cellCount = cells_.Size();
    cellStart_.resize(cellCount + 1);
    passiveStart_.resize(cellCount);
    uint32_t sum = 0;
    size_t occupied = 0;
    for (size_t c = 0; c < cellCount; ++c) {
        cellStart_[c] = sum;
        sum += listenerCount_[c];
        passiveStart_[c] = sum;
        sum += passiveCount_[c];
        occupied += sum != cellStart_[c] ? 1 : 0;
    }
    cellStart_[cellCount] = sum;
    if (cellCount - occupied > occupied + kStaleCellSlack) forgetCells_ = true;
}

void BroadphaseGrid::FillEntries(const VolumeView& v) {
    // The counts become fill cursors.
    std::copy(cellStart_.begin(), cellStart_.end() - 1, listenerCount_.begin());
    std::copy(passiveStart_.begin(), passiveStart_.end(), passiveCount_.begin());
    entries_.resize(cellStart_.back());
    // A listener's hits never outnumber the entries.
    if (hits_.size() < entries_.size()) hits_.resize(entries_.size());
    entrySlot_.resize(entryCells_.size());
    for (size_t i = 0; i < blocks_.size(); ++i) {
        const Block& block = blocks_[i];
        if (block.columns == 0) continue;
        std::vector<uint32_t>& cursor = v.listenMask[i] != 0 ? listenerCount_ : passiveCount_;
        const float x = v.x[i], y = v.y[i], z = v.z[i], radius = v.radius[i];
        uint32_t k = firstEntry_[i];
        for (uint32_t r = 0; r < block.rows; ++r) {
            for (uint32_t c = 0; c < block.columns; ++c, ++k) {
                const uint32_t tag =
                    uint32_t(i) | (c == 0 ? kFirstColumn : 0) | (r == 0 ? kFirstRow : 0);
                const uint32_t at = cursor[entryCells_[k]]++;
                entries_[at] = {x, z, y, radius, tag};
                entrySlot_[k] = at;
            }
        }
    }
}

void BroadphaseGrid::FindPairs(const VolumeView& v, std::vector<uint64_t>& ordered,
                               std::vector<uint64_t>& unordered) {
    for (size_t q = 0; q < blocks_.size(); ++q) {
        if (blocks_[q].columns != 0 && v.listenMask[q] != 0) {
            FindFromListener(v, uint32_t(q), ordered, unordered);
        }
    }
    FindOversizedPairs(v, unordered);
}

void BroadphaseGrid::FindFromListener(const VolumeView& v, uint32_t q,
                                      std::vector<uint64_t>& ordered,
                                      std::vector<uint64_t>& unordered) {
    const Block& block = blocks_[q];
    // Same arithmetic as SpheresOverlap, inlined for the hot loop.
    const double qx = v.x[q], qy = v.y[q], qz = v.z[q], qr = v.radius[q];
    size_t hits = 0;
    uint32_t k = firstEntry_[q];
    for (uint32_t r = 0; r < block.rows; ++r) {
        for (uint32_t c = 0; c < block.columns; ++c, ++k) {
            // The pair belongs to this cell unless both boxes started in an earlier column
            // (or row): then the intersection's lower corner lies in that earlier cell.
            const uint32_t needed = (c == 0 ? 0 : kFirstColumn) | (r == 0 ? 0 : kFirstRow);
            const uint32_t cell = entryCells_[k];
            // Listeners below q in this cell find the pair themselves, so start above q.
            const Entry* e = entries_.data() + entrySlot_[k] + 1;
            const Entry* end = entries_.data() + cellStart_[cell + 1];
            // Every candidate is written and only hits advance the cursor: a branch here
            // would be mispredicted on most hits.
            uint32_t* out = hits_.data() + hits;
            for (; e != end; ++e) {
                const double dx = e->x - qx, dy = e->y - qy, dz = e->z - qz;
                const double reach = qr + e->radius;
                const bool overlap = dx * dx + dy * dy + dz * dz < reach * reach;
                const bool here = (e->tag & needed) == needed;
                *out = e->tag & kIndexMask;
                out += (overlap & here) ? 1 : 0;
            }
            hits = size_t(out - hits_.data());
        }
    }
    // Insertion sort: a listener rarely has more than a handful of hits.
    size_t wanted = 0;
    for (size_t i = 0; i < hits; ++i) {
        const uint32_t o = hits_[i];
        if (!PairWanted(v, q, o)) continue;
        size_t at = wanted++;
        for (; at > 0 && hits_[at - 1] > o; --at)
            hits_[at] = hits_[at - 1];
        hits_[at] = o;
    }
    for (size_t i = 0; i < wanted; ++i) {
        const uint32_t o = hits_[i];
        if (o > q) {
            ordered.push_back(PairKey(q, o));
        } else {
            unordered.push_back(PairKey(o, q));
        }
    }
}

void BroadphaseGrid::FindOversizedPairs(const VolumeView& v,
                                        std::vector<uint64_t>& unordered) const {
    for (const uint32_t h : oversized_) {
        for (uint32_t o = 0; o < blocks_.size(); ++o) {
            if (o == h || !v.active[o]) continue;
            // Two oversized volumes meet twice; the lower index keeps the pair.
            if (blocks_[o].columns == 0 && o < h) continue;
            if (!SpheresOverlap(v.x[h], v.y[h], v.z[h], v.radius[h], v.x[o], v.y[o], v.z[o],
                                v.radius[o])) {
                continue;
            }
            if (PairWanted(v, h, o)) unordered.push_back(PairKey(std::min(h, o), std::max(h, o)));
        }
    }
}

size_t BroadphaseGrid::MemoryBytes() const {
    const size_t words = firstEntry_.capacity() + lastFirstEntry_.capacity() +
                         entryCells_.capacity() + lastEntryCells_.capacity() +
                         entrySlot_.capacity() + listenerCount_.capacity() +
                         passiveCount_.capacity() + cellStart_.capacity() +
                         passiveStart_.capacity() + oversized_.capacity() + hits_.capacity();
    return cells_.MemoryBytes() + (blocks_.capacity() + lastBlocks_.capacity()) * sizeof(Block) +
           words * sizeof(uint32_t) + entries_.capacity() * sizeof(Entry);
}

}  // namespace platform
