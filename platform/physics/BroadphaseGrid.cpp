#include "platform/physics/BroadphaseGrid.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <iterator>
#include <type_traits>
#include <utility>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace platform {

namespace {

// A member of a cell: the slot index (or a chunk's, for a chunk's entry) and four flags.
constexpr uint32_t kFirstColumn = 1u << 31;
constexpr uint32_t kFirstRow = 1u << 30;
constexpr uint32_t kListener = 1u << 29;
constexpr uint32_t kChunk = 1u << 28;
constexpr uint32_t kIndexMask = kChunk - 1;
/// A cell's cursor with this bit reads its listeners' pairs, found at its first visit; with
/// this one too, every pair found there is wanted (see PairCell). The bits below are where
/// it reads.
constexpr uint32_t kPairedCell = 1u << 31;
constexpr uint32_t kWantedPairs = 1u << 30;
constexpr uint32_t kCursorAt = kWantedPairs - 1;
/// Listeners in a cell from which they are paired at its first visit, and up to which: the
/// cell keeps room for every pair among them.
constexpr uint32_t kPairedCellFrom = 8;
constexpr uint32_t kPairedCellUpTo = 1024;
/// World units kept around a chunk's box: the box is only a quick way past a chunk.
constexpr double kBoundMargin = 1e-3;

/// Rounded outwards, so that the box in float still holds every member.
float Below(double v) {
    const float f = float(v);
    return double(f) > v ? std::nextafter(f, -INFINITY) : f;
}
float Above(double v) {
    const float f = float(v);
    return double(f) < v ? std::nextafter(f, INFINITY) : f;
}

}  // namespace

void BroadphaseGrid::Reset(float cellSize) {
    cellSize_ = cellSize;
    inverseCell_ = 1.0 / double(cellSize);
    ++step_;  // no stamp from before reads as this step's
    // A scene load empties the grid when the new scene's first volume comes, and its first
    // step may take a new edge before anything is placed: the second time there is nothing
    // to clear, and clearing would write every placement again.
    if (std::exchange(pristine_, true)) return;
    table_.Clear();
    for (Cell& cell : cells_)
        cell.members.clear();
    for (CellMark& mark : marks_)
        mark = CellMark{};
    freeCells_.clear();
    for (uint32_t i = uint32_t(cells_.size()); i > 0; --i)
        freeCells_.push_back(i - 1);
    for (Placement& p : placements_)
        p = Placement{};
    for (Kept& k : kept_)
        k = Kept{};
    for (Chunk& chunk : chunks_)
        chunk = Chunk{};
    for (ChunkBound& bound : bounds_)
        bound = ChunkBound{};
    markedChunks_.clear();
    oversizedChunks_.clear();
    spill_.resize(1);
    freeSpill_.clear();
    lookList_.clear();
    stamped_.clear();
    withResults_.clear();
    results_.clear();
    lastResults_.clear();
    std::fill(listening_.begin(), listening_.end(), 0);
    listenerCount_ = 0;
    oversized_.clear();
    entryCount_ = 0;
}

const uint32_t* BroadphaseGrid::CellsOf(const Placement& p) const {
    return p.Spills() ? spill_[p.cells[0]].data() : p.cells.data();
}

uint32_t* BroadphaseGrid::CellsOf(Placement& p) {
    return p.Spills() ? spill_[p.cells[0]].data() : p.cells.data();
}

void BroadphaseGrid::Reserve(size_t slots) {
    placements_.reserve(slots);
    kept_.reserve(slots);
    listening_.reserve(slots);
    lookStamp_.reserve(slots);
    chunks_.reserve(slots / kChunkPlaces + 1);
    bounds_.reserve(slots / kChunkPlaces + 1);
}

void BroadphaseGrid::Grow(uint32_t slot) {
    placements_.resize(size_t(slot) + 1);
    kept_.resize(size_t(slot) + 1);
    listening_.resize(size_t(slot) + 1);
    lookStamp_.resize(size_t(slot) + 1);
    chunks_.resize(size_t(slot) / kChunkPlaces + 1);
    bounds_.resize(size_t(slot) / kChunkPlaces + 1);
}

void BroadphaseGrid::Join(uint32_t slot, uint32_t body) {
    pristine_ = false;
    Placement& p = placements_[slot];
    Remove(slot, p);
    p.where = Where::Chunk;
    const uint32_t c = slot / kChunkPlaces;
    Chunk& chunk = chunks_[c];
    if (chunk.body != body && chunk.placement.where == Where::Cells) {
        // A chunk taken over by another body while the last one's hidden members wait to
        // leave: the cells carry the body for the listeners' own-body test.
        RemoveFromCells(c | kChunk, chunk.placement, /*tell=*/true);
        chunk.placement = Placement{};
    }
    bounds_[c].members |= 1u << (slot % kChunkPlaces);
    chunk.body = body;
    MarkChunk(c, bounds_[c]);
}

void BroadphaseGrid::Part(uint32_t slot) {
    const uint32_t c = slot / kChunkPlaces;
    bounds_[c].members &= ~(1u << (slot % kChunkPlaces));
    MarkChunk(c, bounds_[c]);
    placements_[slot] = Placement{};
}

void BroadphaseGrid::SettleChunks(const VolumeView& v) {
    // A run's few chunks: their records, then the marks of their cells (which lie anywhere)
    // are asked for all at once, so that the misses overlap.
    for (const uint32_t c : markedChunks_)
        __builtin_prefetch(&chunks_[c]);
    for (const uint32_t c : markedChunks_) {
        const Placement& p = chunks_[c].placement;
        if (p.where != Where::Cells) continue;
        const uint32_t* ids = CellsOf(p);
        for (uint32_t k = 0; k < std::min(p.block.Count(), 8u); ++k)
            __builtin_prefetch(&marks_[ids[k]], 1);
    }
    // Unmarked again: a grid filled over several steps settles its chunks before it takes
    // over, and may hear of changes to them before its next step.
    for (const uint32_t c : markedChunks_) {
        SettleChunk(v, c);
        bounds_[c].marked = 0;
    }
    markedChunks_.clear();
}

void BroadphaseGrid::SettleChunk(const VolumeView& v, uint32_t c) {
    Chunk& chunk = chunks_[c];
    ChunkBound& bound = bounds_[c];
    Placement& p = chunk.placement;
    // The block covering every member's block, and the box of their spheres; a hidden member
    // (NaN X) is found by no test, and holds no place in either.
    const Sphere* spheres = v.spheres.data() + size_t(c) * kChunkPlaces;
    // As grid_extent::Of has it for each member, in scaled units before the floor: the floor
    // and the clamp keep the order, so the block of the lowest and highest is the union.
    const double inverse = inverseCell_;
    double low = INFINITY, high = -INFINITY, front = INFINITY, back = -INFINITY;
    double minX = INFINITY, maxX = -INFINITY, minZ = INFINITY, maxZ = -INFINITY;
#if defined(__SSE2__)
    // X and Z side by side, the same operations in the same precision as one at a time: a
    // minimum or maximum is exact whatever the order, so the bounds come out the same bits.
    // Two members a turn, on two sets of bounds, halve the chain each bound waits on.
    const __m128d inv = _mm_set1_pd(inverse);
    __m128d lowA = _mm_set1_pd(INFINITY), highA = _mm_set1_pd(-INFINITY);
    __m128d minA = lowA, maxA = highA, lowB = lowA, highB = highA, minB = lowA, maxB = highA;
    const auto add = [&](const Sphere& s, __m128d& lo, __m128d& hi, __m128d& mn, __m128d& mx) {
        if (s.x != s.x) return;
        const __m128d xz = _mm_set_pd(double(s.z), double(s.x));
        const __m128d c = _mm_mul_pd(xz, inv);
        const __m128d reach = _mm_set1_pd((double(s.radius) + grid_extent::kBoxMargin) * inverse);
        const __m128d r = _mm_set1_pd(double(s.radius));
        lo = _mm_min_pd(lo, _mm_sub_pd(c, reach));
        hi = _mm_max_pd(hi, _mm_add_pd(c, reach));
        mn = _mm_min_pd(mn, _mm_sub_pd(xz, r));
        mx = _mm_max_pd(mx, _mm_add_pd(xz, r));
    };
    uint32_t m = bound.members;
    for (; m != 0; m &= m - 1) {
        add(spheres[std::countr_zero(m)], lowA, highA, minA, maxA);
        m &= m - 1;
        if (m == 0) break;
        add(spheres[std::countr_zero(m)], lowB, highB, minB, maxB);
    }
    lowA = _mm_min_pd(lowA, lowB);
    highA = _mm_max_pd(highA, highB);
    minA = _mm_min_pd(minA, minB);
    maxA = _mm_max_pd(maxA, maxB);
    low = _mm_cvtsd_f64(lowA);
    front = _mm_cvtsd_f64(_mm_unpackhi_pd(lowA, lowA));
    high = _mm_cvtsd_f64(highA);
    back = _mm_cvtsd_f64(_mm_unpackhi_pd(highA, highA));
    minX = _mm_cvtsd_f64(minA);
    minZ = _mm_cvtsd_f64(_mm_unpackhi_pd(minA, minA));
    maxX = _mm_cvtsd_f64(maxA);
    maxZ = _mm_cvtsd_f64(_mm_unpackhi_pd(maxA, maxA));
#else
    for (uint32_t m = bound.members; m != 0; m &= m - 1) {
        const Sphere& s = spheres[std::countr_zero(m)];
        if (s.x != s.x) continue;
        const double cx = double(s.x) * inverse, cz = double(s.z) * inverse;
        const double reach = (double(s.radius) + grid_extent::kBoxMargin) * inverse;
        low = std::min(low, cx - reach);
        high = std::max(high, cx + reach);
        front = std::min(front, cz - reach);
        back = std::max(back, cz + reach);
        minX = std::min(minX, double(s.x) - s.radius);
        maxX = std::max(maxX, double(s.x) + s.radius);
        minZ = std::min(minZ, double(s.z) - s.radius);
        maxZ = std::max(maxZ, double(s.z) + s.radius);
    }
#endif
    const uint32_t key = c | kChunk;
    if (!(low <= high)) {
        // No member left to find.
        if (p.where == Where::Oversized)
            oversizedChunks_.erase(std::find(oversizedChunks_.begin(), oversizedChunks_.end(), c));
        else if (p.where == Where::Cells)
            RemoveFromCells(key, p, /*tell=*/true);
        p = Placement{};
        return;
    }
    using grid_extent::CellCoordinate, grid_extent::Clamp;
    const int64_t column0 = CellCoordinate(Clamp(low)), column1 = CellCoordinate(Clamp(high));
    const int64_t row0 = CellCoordinate(Clamp(front)), row1 = CellCoordinate(Clamp(back));
    bound.minX = Below(minX - kBoundMargin);
    bound.maxX = Above(maxX + kBoundMargin);
    bound.minZ = Below(minZ - kBoundMargin);
    bound.maxZ = Above(maxZ + kBoundMargin);
    const int64_t columns = column1 - column0 + 1, rows = row1 - row0 + 1;
    if (p.where == Where::Cells && p.block.column == column0 && p.block.row == row0 &&
        p.block.columns == columns && p.block.rows == rows) {
        StampCells(p);
        return;
    }
    if (p.where == Where::Oversized) {
        // Still oversized: the members' pairs are looked for afresh at every step anyway.
        if (columns * rows > int64_t(kMaxCellsPerVolume)) return;
        oversizedChunks_.erase(std::find(oversizedChunks_.begin(), oversizedChunks_.end(), c));
    } else if (p.where == Where::Cells) {
        RemoveFromCells(key, p, /*tell=*/true);
    }
    p = Placement{};
    if (columns * rows > int64_t(kMaxCellsPerVolume)) {
        p.where = Where::Oversized;
        oversizedChunks_.push_back(c);
        return;
    }
    p.block = Block{int32_t(column0), int32_t(row0), uint16_t(columns), uint16_t(rows)};
    InsertInCells(key, chunk.body, p);
    StampCells(p);
}

void BroadphaseGrid::Replace(uint32_t slot, const Sphere& s, uint8_t listener, uint32_t body,
                             bool active, Placement& p) {
    pristine_ = false;
    // Remove() tells the listeners in the old cells that something changed there.
    Remove(slot, p);
    if (!active) return;
    const grid_extent::Extent e = grid_extent::Of(s, inverseCell_);
    if (e.columns * e.rows > int64_t(kMaxCellsPerVolume)) {
        p.where = Where::Oversized;
        p.listener = listener;
        oversized_.push_back(slot);
        return;
    }
    if (listener) Flag(slot);
    p.block = Block{e.column, e.row, uint16_t(e.columns), uint16_t(e.rows)};
    p.listener = listener;
    InsertInCells(slot, body, p);
    StampCells(p);
}

void BroadphaseGrid::StampCells(const Placement& p) {
    const uint32_t* ids = CellsOf(p);
    const uint32_t count = p.block.Count();
    for (uint32_t k = 0; k < count; ++k) {
        CellMark& mark = marks_[ids[k]];
        if (mark.touched == step_) continue;
        mark.touched = step_;
        if (mark.listeners != 0) stamped_.push_back(ids[k]);
    }
}

void BroadphaseGrid::FlagStamped() {
    // The listeners of every cell stamped since the last step, as they are now: one that
    // left meanwhile flagged itself, one that came did too, and a cell that emptied has none.
    // Here, and not as each cell is stamped, the cells' lists and the listeners' stamps are
    // asked for ahead, instead of one miss after the other inside each body's run.
    constexpr size_t kCellsAhead = 8, kListsAhead = 4, kStampsAhead = 16;
    const size_t cells = stamped_.size();
    for (size_t i = 0; i < cells; ++i) {
        if (i + kCellsAhead < cells) __builtin_prefetch(&cells_[stamped_[i + kCellsAhead]]);
        if (i + kListsAhead < cells)
            __builtin_prefetch(cells_[stamped_[i + kListsAhead]].members.data());
        const uint32_t cell = stamped_[i];
        const Member* members = cells_[cell].members.data();
        for (uint32_t m = 0; m < marks_[cell].listeners; ++m)
            flagged_.push_back(members[m].tag & kIndexMask);
    }
    stamped_.clear();
    const size_t count = flagged_.size();
    for (size_t i = 0; i < count; ++i) {
        if (i + kStampsAhead < count) __builtin_prefetch(&lookStamp_[flagged_[i + kStampsAhead]]);
        Flag(flagged_[i]);
    }
    flagged_.clear();
}

bool BroadphaseGrid::EveryListenerLooks() const {
    // Most steps flag a few listeners; one after a new scene came in flags every one, and
    // flagging them again from their cells would load every cell once more for nothing.
    if (lookList_.size() < listenerCount_) return false;
    size_t looking = 0;
    for (const uint32_t q : lookList_)
        looking += listening_[q];
    return looking == listenerCount_;
}

uint32_t BroadphaseGrid::CellAt(int32_t column, int32_t row) {
    const uint32_t id = table_.Find(column, row);
    return id != CellTable::kNone ? id : NewCell(column, row);
}

uint32_t BroadphaseGrid::NewCell(int32_t column, int32_t row) {
    uint32_t id;
    if (freeCells_.empty()) {
        id = uint32_t(cells_.size());
        cells_.emplace_back();
        marks_.emplace_back();
    } else {
        id = freeCells_.back();
        freeCells_.pop_back();
        marks_[id] = CellMark{};
    }
    cells_[id].column = column;
    cells_[id].row = row;
    table_.Insert(column, row, id);
    return id;
}

void BroadphaseGrid::TakeSpill(Placement& p) {
    if (freeSpill_.empty()) {
        p.cells[0] = uint32_t(spill_.size());
        spill_.emplace_back();
    } else {
        p.cells[0] = freeSpill_.back();
        freeSpill_.pop_back();
    }
    spill_[p.cells[0]].resize(p.block.Count());
}

void BroadphaseGrid::AddMember(uint32_t id, uint32_t slot, Member member) {
    if (member.tag & kListener) {
        cells_[id].members.insert(ListenerAt(id, slot), member);
        ++marks_[id].listeners;
    } else {
        cells_[id].members.push_back(member);
    }
}

uint32_t BroadphaseGrid::FirstFlags(uint32_t c, uint32_t r) {
    return (c == 0 ? kFirstColumn : 0) | (r == 0 ? kFirstRow : 0);
}

void BroadphaseGrid::InsertInCells(uint32_t key, uint32_t body, Placement& p) {
    p.where = Where::Cells;
    const uint32_t count = p.block.Count();
    if (p.Spills()) TakeSpill(p);
    uint32_t* ids = CellsOf(p);
    const uint32_t slot = key & kIndexMask;
    const uint32_t base = key | (p.listener ? kListener : 0);
    const uint32_t screen = p.listener ? uint32_t(p.listener) : body;
    for (uint32_t r = 0; r < p.block.rows; ++r) {
        for (uint32_t c = 0; c < p.block.columns; ++c) {
            const uint32_t id = CellAt(p.block.column + int32_t(c), p.block.row + int32_t(r));
            AddMember(id, slot, {base | FirstFlags(c, r), screen});
            *ids++ = id;
        }
    }
    entryCount_ += count;
    if (key & kChunk) return;
    listening_[slot] = p.listener ? 1 : 0;
    listenerCount_ += p.listener ? 1 : 0;
}

void BroadphaseGrid::PlaceMany(std::span<const uint32_t> slots, const Sphere* spheres,
                               DescribeNew describe, const void* owner) {
    pristine_ = false;
    uint32_t top = 0;
    for (const uint32_t slot : slots)
        top = std::max(top, slot);
    if (top >= placements_.size()) Grow(top);
    // The cells are ordered by the high bits of where the table keeps them, counted here and
    // sorted below: the table is then walked from one end to the other, a few lines at a time,
    // and the cells made meanwhile come out of the free list in that order too. The order of a
    // cell's members matters to nothing (listeners find their place among the listeners by
    // slot). The table keeps its size: a new scene's volumes fill the old one's table.
    const uint32_t tableBits = uint32_t(std::countr_zero(table_.Slots()));
    constexpr uint32_t kOrderBits = 12;
    const uint32_t shift = tableBits > kOrderBits ? tableBits - kOrderBits : 0;
    newCounts_.assign((size_t(1) << (tableBits - shift)) + 1, 0);
    const auto bucketOf = [&](const Block& block, uint32_t c, uint32_t r) {
        return uint32_t(table_.HomeOf(block.column + int32_t(c), block.row + int32_t(r)) >> shift);
    };
    // What Replace does for a volume that is nowhere yet, but for its cells. A volume that is
    // somewhere already (one given twice, say), a passive part that joins its chunk's entry,
    // one switched off and an oversized one are placed by Update afterwards.
    placedLater_.clear();
    size_t entries = 0;
    for (uint32_t i = 0; i < uint32_t(slots.size()); ++i) {
        const uint32_t slot = slots[i];
        const NewVolume v = describe(owner, slot);
        Placement& p = placements_[slot];
        if (!v.active || (v.grouped && !v.listener) || p.where != Where::Nowhere) {
            placedLater_.push_back(i);
            continue;
        }
        const grid_extent::Extent e = grid_extent::Of(spheres[slot], inverseCell_);
        if (e.columns * e.rows > int64_t(kMaxCellsPerVolume)) {
            placedLater_.push_back(i);
            continue;
        }
        if (v.listener) Flag(slot);
        p.block = Block{e.column, e.row, uint16_t(e.columns), uint16_t(e.rows)};
        p.listener = v.listener;
        p.where = Where::Cells;
        if (p.Spills()) TakeSpill(p);
        for (uint32_t r = 0; r < p.block.rows; ++r)
            for (uint32_t c = 0; c < p.block.columns; ++c)
                ++newCounts_[bucketOf(p.block, c, r) + 1];
        entries += p.block.Count();
        listening_[slot] = v.listener ? 1 : 0;
        listenerCount_ += v.listener ? 1 : 0;
    }
    entryCount_ += entries;
    for (size_t b = 1; b < newCounts_.size(); ++b)
        newCounts_[b] += newCounts_[b - 1];
    newOrder_.resize(entries);
    size_t later = 0;
    for (uint32_t i = 0; i < uint32_t(slots.size()); ++i) {
        if (later < placedLater_.size() && placedLater_[later] == i) {
            ++later;
            continue;
        }
        const Block& block = placements_[slots[i]].block;
        uint32_t k = 0;
        for (uint32_t r = 0; r < block.rows; ++r)
            for (uint32_t c = 0; c < block.columns; ++c)
                newOrder_[newCounts_[bucketOf(block, c, r)]++] = uint64_t(i) << 32 | k++;
    }
    // Into the cells in that order. The placements the cells' numbers go to, and the member
    // lists (each anywhere in memory) of the cells the free list hands out next, are asked for
    // a few cells ahead. A cell made here holds only volumes that came in this step, each of
    // which looks for pairs already: it is not stamped for its listeners to be flagged.
    constexpr size_t kAhead = 8;
    for (size_t at = 0; at < entries; ++at) {
        if (at + kAhead < entries) {
            __builtin_prefetch(&placements_[slots[uint32_t(newOrder_[at + kAhead] >> 32)]]);
            if (freeCells_.size() > kAhead)
                __builtin_prefetch(
                    cells_[freeCells_[freeCells_.size() - 1 - kAhead]].members.data(), 1);
        }
        const uint32_t slot = slots[uint32_t(newOrder_[at] >> 32)];
        const uint32_t k = uint32_t(newOrder_[at]);
        Placement& p = placements_[slot];
        const uint32_t c = k % p.block.columns, r = k / p.block.columns;
        const int32_t column = p.block.column + int32_t(c), row = p.block.row + int32_t(r);
        uint32_t id = table_.Find(column, row);
        bool fresh = false;
        if (id == CellTable::kNone) {
            id = NewCell(column, row);
            marks_[id].touched = step_;
            fresh = true;
        }
        const uint32_t screen = p.listener ? uint32_t(p.listener) : describe(owner, slot).body;
        AddMember(id, slot, {slot | (p.listener ? kListener : 0) | FirstFlags(c, r), screen});
        CellMark& mark = marks_[id];
        if (!fresh && mark.touched != step_) {
            mark.touched = step_;
            if (mark.listeners != 0) stamped_.push_back(id);
        }
        CellsOf(p)[k] = id;
    }
    for (const uint32_t i : placedLater_) {
        const uint32_t slot = slots[i];
        const NewVolume v = describe(owner, slot);
        Update(slot, spheres[slot], v.listener, v.body, v.active, v.grouped);
    }
}

std::vector<BroadphaseGrid::Member>::iterator BroadphaseGrid::ListenerAt(uint32_t cell,
                                                                         uint32_t slot) {
    // A lower bound without branches on the data: crowded cells hold dozens of listeners,
    // and a search whose every step is a coin toss for the branch predictor costs more than
    // the whole scan that follows it.
    auto base = cells_[cell].members.begin();
    size_t n = marks_[cell].listeners;
    if (n == 0) return base;
    while (n > 1) {
        const size_t half = n / 2;
        base = (base[std::ptrdiff_t(half)].tag & kIndexMask) < slot ? base + std::ptrdiff_t(half)
                                                                    : base;
        n -= half;
    }
    return base + ((base->tag & kIndexMask) < slot ? 1 : 0);
}

void BroadphaseGrid::Remove(uint32_t slot, Placement& p, bool tell) {
    if (p.where == Where::Oversized) {
        oversized_.erase(std::find(oversized_.begin(), oversized_.end(), slot));
    } else if (p.where == Where::Cells) {
        RemoveFromCells(slot, p, tell);
        listenerCount_ -= listening_[slot];
        listening_[slot] = 0;
    } else if (p.where == Where::Chunk) {
        // Out of the entry when its chunk is settled, telling the listeners there.
        Part(slot);
    }
    p = Placement{};
}

void BroadphaseGrid::RemoveFromCells(uint32_t key, Placement& p, bool tell) {
    if (tell) StampCells(p);
    const uint32_t slot = key & kIndexMask;
    const uint32_t* ids = CellsOf(p);
    const uint32_t count = p.block.Count();
    for (uint32_t k = 0; k < count; ++k) {
        Cell& cell = cells_[ids[k]];
        std::vector<Member>& members = cell.members;
        if (p.listener) {
            members.erase(ListenerAt(ids[k], slot));
            --marks_[ids[k]].listeners;
        } else {
            for (size_t m = marks_[ids[k]].listeners; m < members.size(); ++m) {
                if ((members[m].tag & (kIndexMask | kChunk)) == key) {
                    members[m] = members.back();
                    members.pop_back();
                    break;
                }
            }
        }
        if (members.empty()) {
            table_.Erase(cell.column, cell.row);
            freeCells_.push_back(ids[k]);
        }
    }
    entryCount_ -= count;
    if (p.Spills()) freeSpill_.push_back(p.cells[0]);
}

void BroadphaseGrid::FindPairs(const VolumeView& v, std::vector<uint64_t>& ordered,
                               std::vector<uint64_t>& unordered) {
    SettleChunks(v);
    if (EveryListenerLooks())
        stamped_.clear();
    else
        FlagStamped();
    cellPairsAt_ = 0;
    // In slot order, so the pairs come out sorted: the listeners that must look, and those
    // that keep last step's pairs. When most listeners move (a crowd of snakes and nothing
    // else), walking them all beats sorting the list.
    visit_.clear();
    if (lookList_.size() * 4 > listenerCount_) {
        const uint8_t* listening = listening_.data();
        const size_t count = listening_.size();
        size_t q = 0;
        for (; q + 8 <= count; q += 8) {
            uint64_t word;
            std::memcpy(&word, listening + q, sizeof word);
            for (; word != 0; word &= word - 1)
                visit_.push_back(uint32_t(q + size_t(std::countr_zero(word) / 8)));
        }
        for (; q < count; ++q)
            if (listening[q]) visit_.push_back(uint32_t(q));
    } else if (const size_t words = (listening_.size() + 63) / 64;
               8 * (lookList_.size() + withResults_.size()) > words) {
        // Tens of thousands of listeners to visit, among a few hundred thousand slots: a bit
        // per slot, walked in order, costs less than sorting them.
        if (visitBits_.size() < words) visitBits_.resize(words, 0);
        uint64_t* bits = visitBits_.data();
        for (const uint32_t q : lookList_)
            bits[q / 64] |= uint64_t(1) << (q % 64);
        for (const uint32_t q : withResults_)
            if (q < listening_.size()) bits[q / 64] |= uint64_t(1) << (q % 64);
        const uint8_t* listening = listening_.data();
        for (size_t w = 0; w < words; ++w) {
            for (uint64_t word = bits[w]; word != 0; word &= word - 1) {
                const uint32_t q = uint32_t(w * 64 + size_t(std::countr_zero(word)));
                if (listening[q]) visit_.push_back(q);
            }
            bits[w] = 0;
        }
    } else {
        std::sort(lookList_.begin(), lookList_.end());
        std::set_union(lookList_.begin(), lookList_.end(), withResults_.begin(), withResults_.end(),
                       std::back_inserter(visit_));
        // Those that left since.
        std::erase_if(visit_, [&](uint32_t q) { return !listening_[q]; });
    }
    // The listeners that look read their placement, their cells and the cells' member lists,
    // each lying anywhere: asked for in stages, a few listeners ahead of each other.
    // A small world's grid stays in the cache, where the hints only cost.
    constexpr size_t kPlacementsAhead = 12, kCellsAhead = 6, kListsAhead = 3;
    constexpr size_t kHintsFrom = 16384;
    const size_t visits = visit_.size();
    if (visits < kHintsFrom) {
        for (const uint32_t q : visit_)
            FindFromListener(v, q, ordered, unordered);
    }
    const auto looks = [&](uint32_t q) { return lookStamp_[q] == step_; };
    for (size_t i = visits < kHintsFrom ? visits : 0; i < visits; ++i) {
        if (i + kPlacementsAhead < visits) {
            const uint32_t q = visit_[i + kPlacementsAhead];
            __builtin_prefetch(&placements_[q]);
            __builtin_prefetch(&lookStamp_[q]);
        }
        if (i + kCellsAhead < visits) {
            const uint32_t q = visit_[i + kCellsAhead];
            const Placement& p = placements_[q];
            if (looks(q) && !p.Spills()) {
                __builtin_prefetch(&v.spheres[q]);
                __builtin_prefetch(v.body + size_t(q) * v.bodyStride);
                for (uint32_t k = 0; k < p.block.Count(); ++k)
                    __builtin_prefetch(&cells_[p.cells[k]]);
            }
        }
        if (i + kListsAhead < visits) {
            const uint32_t q = visit_[i + kListsAhead];
            const Placement& p = placements_[q];
            if (looks(q) && !p.Spills())
                for (uint32_t k = 0; k < p.block.Count(); ++k)
                    __builtin_prefetch(cells_[p.cells[k]].members.data());
        }
        FindFromListener(v, visit_[i], ordered, unordered);
    }
    FindOversizedPairs(v, unordered);
    lookList_.clear();
    withResults_.swap(nextWithResults_);
    nextWithResults_.clear();
    results_.swap(lastResults_);
    results_.clear();
    ++step_;
}

void BroadphaseGrid::FindFromListener(const VolumeView& v, uint32_t q,
                                      std::vector<uint64_t>& ordered,
                                      std::vector<uint64_t>& unordered) {
    Kept& kept = kept_[q];
    const size_t at = results_.size();
    if (lookStamp_[q] == step_) {
        if (const size_t count = Look(v, q, placements_[q], ordered); count != 0) {
            kept = {uint32_t(at), uint32_t(count)};
            nextWithResults_.push_back(q);
            return;
        }
    } else {
        // Kept pairs, less those with volumes hidden since (see Hide).
        const Sphere* spheres = v.spheres.data();
        for (uint32_t i = kept.at; i < kept.at + kept.count; ++i) {
            const uint32_t o = lastResults_[i];
            if (!std::isnan(spheres[o].x)) results_.push_back(o);
        }
    }
    const size_t end = results_.size();
    kept = {uint32_t(at), uint32_t(end - at)};
    if (kept.count != 0) nextWithResults_.push_back(q);
    // In slot order: the volumes below this one first.
    const uint32_t* results = results_.data();
    size_t i = at;
    for (; i < end && results[i] < q; ++i)
        unordered.push_back(PairKey(results[i], q));
    for (; i < end; ++i)
        ordered.push_back(PairKey(q, results[i]));
}

bool BroadphaseGrid::PairCell(const VolumeView& v, const Cell& cell) {
    // Only for a crowd of listeners that all pair with each other, most of which look: then
    // every pair among them is wanted by a listener that looks, and the cell tests each once
    // from packed copies instead of each listener gathering the spheres above it.
    // Decided from the members, which the listener reads anyway: most cells of a game fail
    // at the first one's filter.
    const Member* members = cell.members.data();
    const size_t size = cell.members.size();
    if (size < kPairedCellFrom || !(members[0].tag & kListener)) return false;
    const uint32_t screen = members[0].screen;
    if ((screen & Wants(uint8_t(screen))) == 0) return false;
    uint32_t count = 0, looking = 0;
    for (; count < size && (members[count].tag & kListener); ++count) {
        if (members[count].screen != screen) return false;
        looking += lookStamp_[members[count].tag & kIndexMask] == step_ ? 1 : 0;
    }
    if (count < kPairedCellFrom || count > kPairedCellUpTo || looking * 2 < count) return false;
    if (cellPairsAt_ + size_t(count) * (count - 1) / 2 + 1 > kCursorAt) return false;
    // Four arrays of floats (x, y, z, radius) and the slots with the cell's flags, with three
    // volumes that meet nothing (NaN X) after the last, so that any four from a listener on
    // can be read together.
    const uint32_t padded = count + 3;
    packed_.resize(4 * size_t(padded));
    packedTags_.resize(2 * size_t(padded));
    float *x = packed_.data(), *y = x + padded, *z = y + padded, *radius = z + padded;
    uint32_t *slots = packedTags_.data(), *firsts = slots + padded;
    // Where the listeners share one category and one listen mask that takes it, and no two
    // share a body, every pair found is wanted: the listeners take them as they are, without
    // reading each other's filters (see Look). Bodies are told apart in a small table.
    const uint32_t category = v.category[members[0].tag & kIndexMask];
    const uint32_t listens = v.listenMask[members[0].tag & kIndexMask];
    bool wanted = (category & listens) != 0;
    const uint32_t tableSize = std::bit_ceil(std::max(64u, 2 * count));
    if (bodyTable_.size() < tableSize) bodyTable_.resize(tableSize, 0);
    if (++bodyStamp_ == 0) {
        std::fill(bodyTable_.begin(), bodyTable_.end(), 0);
        bodyStamp_ = 1;
    }
    const uint64_t stamp = uint64_t(bodyStamp_) << 32;
    for (uint32_t i = 0; i < count && wanted; ++i) {
        const uint32_t slot = members[i].tag & kIndexMask;
        wanted = v.category[slot] == category && v.listenMask[slot] == listens;
        const uint32_t body = v.Body(slot);
        if (body == 0) continue;
        for (uint32_t at = (body * 0x9E3779B1u) & (tableSize - 1);;
             at = (at + 1) & (tableSize - 1)) {
            const uint64_t entry = bodyTable_[at];
            if ((entry & ~uint64_t(0xFFFFFFFF)) != stamp) {
                bodyTable_[at] = stamp | body;
                break;
            }
            if (uint32_t(entry) == body) {
                wanted = false;
                break;
            }
        }
    }
    wantedPairs_ = wanted;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t tag = members[i].tag;
        const Sphere& s = v.spheres[tag & kIndexMask];
        x[i] = s.x;
        y[i] = s.y;
        z[i] = s.z;
        radius[i] = s.radius;
        slots[i] = tag & kIndexMask;
        // Bit 1: this is the volume's first column, bit 0: its first row.
        firsts[i] = tag >> 30;
    }
    for (uint32_t i = count; i < padded; ++i) {
        x[i] = NAN;
        y[i] = z[i] = 0;
        radius[i] = 1;
        slots[i] = firsts[i] = 0;
    }
    // Where every radius lies within a wide range around 1 (any a game has), so does every
    // reach's square, and no group needs to check (see below).
    bool ordinaryRadii = true;
    for (uint32_t i = 0; i < count; ++i)
        ordinaryRadii &= radius[i] >= 0x1p-51f && radius[i] <= 0x1p49f;
    // Room for every pair and the end mark, and for a group of four written whole; only hits
    // advance the cursor.
    const size_t room = cellPairsAt_ + size_t(count) * (count - 1) / 2 + 4;
    if (cellPairs_.size() < room) cellPairs_.resize(2 * room);
    uint64_t* out = cellPairs_.data() + cellPairsAt_;
    const auto overlaps = [&](uint32_t i, uint32_t j) {
        return SpheresOverlap(x[i], y[i], z[i], radius[i], x[j], y[j], z[j], radius[j]) ? 1 : 0;
    };
    // One row: the pairs of listener i with those after it. Where this is the first cell of
    // i's box along both axes (most volumes lie in one cell), every pair it has belongs here.
    const auto row = [&](uint32_t i, auto everyPairHere, auto ordinary) {
        const uint64_t lower = uint64_t(slots[i]) << 32;
        const uint32_t first = firsts[i];
        // As Look has it: the pair belongs to this cell where, along each axis, it is the
        // first cell of either box (both bits set).
        const auto write = [&](uint32_t j, int overlap) {
            const uint32_t here = everyPairHere ? 1 : ((first | firsts[j]) + 1) >> 2;
            *out = lower | slots[j];
            out += uint32_t(overlap) & here;
        };
        uint32_t j = i + 1;
        (void)ordinary;  // only the vector path tells ordinary radii apart
#if defined(__SSE2__)
        // Four pairs at a time in float, each decided there only where the float distance
        // lies clearly to one side of the reach: each difference, square and sum in float is
        // within a few units in the last place of the exact value, as the reach and its
        // square are, and the margin is sixteen of them. A pair nearer the edge, or with a reach
        // whose square leaves the range where float keeps that precision, is decided by
        // SpheresOverlap itself, so every answer is the one it gives. A NaN centre is far on
        // both sides: no overlap, as SpheresOverlap has it. Most groups meet nothing, not
        // even within the margin: they are passed over at the first test.
        const __m128 qx = _mm_set1_ps(x[i]), qy = _mm_set1_ps(y[i]), qz = _mm_set1_ps(z[i]);
        const __m128 qr = _mm_set1_ps(radius[i]);
        const __m128 below = _mm_set1_ps(1.0f - 0x1p-19f), above = _mm_set1_ps(1.0f + 0x1p-19f);
        const __m128 smallest = _mm_set1_ps(0x1p-100f), largest = _mm_set1_ps(0x1p100f);
        for (; j < count; j += 4) {
            const __m128 dx = _mm_sub_ps(_mm_loadu_ps(x + j), qx);
            const __m128 dy = _mm_sub_ps(_mm_loadu_ps(y + j), qy);
            const __m128 dz = _mm_sub_ps(_mm_loadu_ps(z + j), qz);
            const __m128 reach = _mm_add_ps(qr, _mm_loadu_ps(radius + j));
            const __m128 distance =
                _mm_add_ps(_mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dy, dy)), _mm_mul_ps(dz, dz));
            const __m128 square = _mm_mul_ps(reach, reach);
            const int near = _mm_movemask_ps(_mm_cmplt_ps(distance, _mm_mul_ps(square, above)));
            int kept = 15;
            if (!ordinary)
                kept = _mm_movemask_ps(
                    _mm_and_ps(_mm_cmpge_ps(square, smallest), _mm_cmple_ps(square, largest)));
            if ((near | (kept ^ 15)) == 0) continue;
            int overlap = _mm_movemask_ps(_mm_cmplt_ps(distance, _mm_mul_ps(square, below)));
            if (((overlap ^ near) | (kept ^ 15)) != 0) [[unlikely]] {
                overlap = 0;
                for (uint32_t k = 0; k < 4; ++k)
                    overlap |= overlaps(i, j + k) << k;
                if (overlap == 0) continue;
            }
            if (everyPairHere && (overlap & (overlap + 1)) == 0) {
                // The first one, two, three or all four, as a listener's nearest neighbours
                // along a body are: the four written at once, and the cursor past those hit.
                const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(slots + j));
                const __m128i high = _mm_set1_epi64x(int64_t(lower)), zero = _mm_setzero_si128();
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                                 _mm_or_si128(_mm_unpacklo_epi32(four, zero), high));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2),
                                 _mm_or_si128(_mm_unpackhi_epi32(four, zero), high));
                out += std::bit_width(uint32_t(overlap));
                continue;
            }
            write(j, overlap & 1);
            write(j + 1, (overlap >> 1) & 1);
            write(j + 2, (overlap >> 2) & 1);
            write(j + 3, overlap >> 3);
        }
#endif
        for (; j < count; ++j)
            write(j, overlaps(i, j));
    };
    const auto rows = [&](auto ordinary) {
        for (uint32_t i = 0; i < count; ++i) {
            if (firsts[i] == 3)
                row(i, std::true_type{}, ordinary);
            else
                row(i, std::false_type{}, ordinary);
        }
    };
    if (ordinaryRadii)
        rows(std::true_type{});
    else
        rows(std::false_type{});
    *out++ = ~uint64_t(0);
    cellPairsAt_ = size_t(out - cellPairs_.data());
    return true;
}

size_t BroadphaseGrid::Look(const VolumeView& v, uint32_t q, const Placement& p,
                            std::vector<uint64_t>& ordered) {
    const uint32_t* ids = CellsOf(p);
    if (p.block.Count() == 1) {
        // In one cell of listeners only, paired with every pair wanted: this listener's pairs
        // are its share of the cell's, in slot order and every one wanted, as they are.
        const uint32_t id = ids[0];
        Cell& cell = cells_[id];
        if (cell.cursorStep != step_) {
            cell.cursorStep = step_;
            const uint32_t start = uint32_t(cellPairsAt_);
            cell.cursor =
                PairCell(v, cell) ? kPairedCell | (wantedPairs_ ? kWantedPairs : 0) | start : 0;
        }
        if ((cell.cursor & kWantedPairs) && marks_[id].listeners == cell.members.size()) {
            const uint64_t* pairs = cellPairs_.data();
            const uint64_t from = uint64_t(q) << 32, to = uint64_t(q + 1) << 32;
            size_t i = cell.cursor & kCursorAt;
            while (pairs[i] < from)
                ++i;
            const size_t first = i;
            for (; pairs[i] < to; ++i) {
                results_.push_back(PairUpper(pairs[i]));
                ordered.push_back(pairs[i]);
            }
            cell.cursor = (cell.cursor & ~kCursorAt) | uint32_t(i);
            return i - first;
        }
    }
    // Same arithmetic as SpheresOverlap, inlined for the hot loop.
    const Sphere& self = v.spheres[q];
    const double qx = self.x, qy = self.y, qz = self.z, qr = self.radius;
    const Sphere* spheres = v.spheres.data();
    // Body 0 is no body: the value below can never match a member's.
    const uint64_t body = v.Body(q) != 0 ? v.Body(q) : ~uint64_t(0);
    // The folded masks another listener's filter must meet for a pair: a category this one
    // listens to, or a listen mask that takes this one's category (see Filter).
    const uint32_t wants = Wants(p.listener);
    // A chunk's box is passed over when it lies farther than this from the centre: a member
    // that overlaps comes nearer than the radius, and the box holds it with a margin. Not
    // "this far or farther": a listener of radius 0 inside the box must still test.
    const double boundReach = qr * qr;
    const ChunkBound* bounds = bounds_.data();
    size_t hits = 0, candidates = 0;
    for (uint32_t r = 0; r < p.block.rows; ++r) {
        for (uint32_t c = 0; c < p.block.columns; ++c) {
            // The pair belongs to this cell unless both boxes started in an earlier column
            // (or row): then the intersection's lower corner lies in that earlier cell. For a
            // chunk's entry, the same holds of the listener and the chunk's block.
            const uint32_t needed = (c == 0 ? 0 : kFirstColumn) | (r == 0 ? 0 : kFirstRow);
            const uint32_t id = *ids++;
            Cell& cell = cells_[id];
            // A chunk's entry gives up to a hit per member.
            const size_t room = hits + kChunkPlaces * cell.members.size();
            if (hits_.size() < room) hits_.resize(2 * room);
            if (candidates_.size() < candidates + cell.members.size())
                candidates_.resize(2 * (candidates + cell.members.size()));
            // Every candidate is written and only hits advance the cursor: a branch here
            // would be mispredicted on most hits.
            uint32_t* out = hits_.data() + hits;
            const auto end = cell.members.end();
            if (cell.cursorStep != step_) {
                cell.cursorStep = step_;
                const uint32_t start = uint32_t(cellPairsAt_);
                cell.cursor =
                    PairCell(v, cell) ? kPairedCell | (wantedPairs_ ? kWantedPairs : 0) | start : 0;
            }
            auto m = cell.members.begin();
            if (cell.cursor & kPairedCell) {
                // The cell's listeners' pairs were found at its first visit, in slot order:
                // this listener's are next but for those of listeners that did not look.
                const uint64_t* pairs = cellPairs_.data();
                const uint64_t from = uint64_t(q) << 32, to = uint64_t(q + 1) << 32;
                size_t i = cell.cursor & kCursorAt;
                while (pairs[i] < from)
                    ++i;
                for (; pairs[i] < to; ++i)
                    *out++ = PairUpper(pairs[i]);
                cell.cursor = (cell.cursor & ~kCursorAt) | uint32_t(i);
                m += std::ptrdiff_t(marks_[id].listeners);
            } else {
                // Listeners look in slot order: this one sits at or after the last one's place.
                uint32_t at = cell.cursor;
                while ((cell.members[at].tag & kIndexMask) != q)
                    ++at;
                cell.cursor = at;
                m += std::ptrdiff_t(at) + 1;
                // The listeners above this one come first. Those whose filters meet this one's
                // and whose pair belongs to this cell are gathered, to be tested together below;
                // the rest are passed over unread. Their spheres lie anywhere in memory: asked
                // for now, they arrive while the others are gathered.
                uint32_t* gathered = candidates_.data() + candidates;
                for (; m != end && (m->tag & kListener); ++m) {
                    const uint32_t tag = m->tag;
                    const uint32_t o = tag & kIndexMask;
                    const bool keep = (m->screen & wants) != 0 && (tag & needed) == needed;
                    // Without a branch, which the mix of kept and passed would mispredict: one
                    // passed over asks for this listener's own sphere, which is at hand.
                    __builtin_prefetch(&spheres[keep ? o : q]);
                    *gathered = o;
                    gathered += keep ? 1 : 0;
                }
                candidates = size_t(gathered - candidates_.data());
            }
            for (auto n = m; n != end; ++n) {
                const uint32_t o = n->tag & kIndexMask;
                if (n->tag & kChunk)
                    __builtin_prefetch(&bounds[o]);
                else
                    __builtin_prefetch(&spheres[o]);
            }
            for (; m != end; ++m) {
                // A head or sensor sits on its own snake's body: those parts never pair.
                if (m->screen == body) continue;
                const uint32_t tag = m->tag;
                const uint32_t o = tag & kIndexMask;
                const bool here = (tag & needed) == needed;
                if (tag & kChunk) {
                    if (!here) continue;
                    const ChunkBound& b = bounds[o];
                    const double bx = std::max({double(b.minX) - qx, qx - double(b.maxX), 0.0});
                    const double bz = std::max({double(b.minZ) - qz, qz - double(b.maxZ), 0.0});
                    if (bx * bx + bz * bz > boundReach) continue;
                    const Sphere* run = spheres + size_t(o) * kChunkPlaces;
                    for (uint32_t k = b.members; k != 0; k &= k - 1) {
                        const uint32_t i = uint32_t(std::countr_zero(k));
                        const Sphere& e = run[i];
                        const double dx = e.x - qx, dy = e.y - qy, dz = e.z - qz;
                        const double reach = qr + e.radius;
                        *out = o * kChunkPlaces + i;
                        out += dx * dx + dy * dy + dz * dz < reach * reach ? 1 : 0;
                    }
                    continue;
                }
                const Sphere& e = spheres[o];
                const double dx = e.x - qx, dy = e.y - qy, dz = e.z - qz;
                const double reach = qr + e.radius;
                const bool overlap = dx * dx + dy * dy + dz * dz < reach * reach;
                *out = o;
                out += (overlap & here) ? 1 : 0;
            }
            hits = size_t(out - hits_.data());
        }
    }
    if (hits_.size() < hits + candidates) hits_.resize(2 * (hits + candidates));
    uint32_t* out = hits_.data() + hits;
    const uint32_t* candidate = candidates_.data();
    const uint32_t* const last = candidate + candidates;
#if defined(__SSE2__)
    // Two at a time in the vector lanes: the same operations in the same precision as one at
    // a time, so each candidate's answer is the same bit for bit.
    const __m128d vx = _mm_set1_pd(qx), vy = _mm_set1_pd(qy), vz = _mm_set1_pd(qz);
    const __m128d vr = _mm_set1_pd(qr);
    for (; candidate + 2 <= last; candidate += 2) {
        const uint32_t a = candidate[0], b = candidate[1];
        const __m128 sa = _mm_loadu_ps(&spheres[a].x), sb = _mm_loadu_ps(&spheres[b].x);
        const __m128 xy = _mm_unpacklo_ps(sa, sb), zr = _mm_unpackhi_ps(sa, sb);
        const __m128d dx = _mm_sub_pd(_mm_cvtps_pd(xy), vx);
        const __m128d dy = _mm_sub_pd(_mm_cvtps_pd(_mm_movehl_ps(xy, xy)), vy);
        const __m128d dz = _mm_sub_pd(_mm_cvtps_pd(zr), vz);
        const __m128d reach = _mm_add_pd(vr, _mm_cvtps_pd(_mm_movehl_ps(zr, zr)));
        const __m128d distance =
            _mm_add_pd(_mm_add_pd(_mm_mul_pd(dx, dx), _mm_mul_pd(dy, dy)), _mm_mul_pd(dz, dz));
        const int overlap = _mm_movemask_pd(_mm_cmplt_pd(distance, _mm_mul_pd(reach, reach)));
        *out = a;
        out += overlap & 1;
        *out = b;
        out += overlap >> 1;
    }
#endif
    for (; candidate != last; ++candidate) {
        const uint32_t o = *candidate;
        const Sphere& e = spheres[o];
        const double dx = e.x - qx, dy = e.y - qy, dz = e.z - qz;
        const double reach = qr + e.radius;
        *out = o;
        out += dx * dx + dy * dy + dz * dz < reach * reach ? 1 : 0;
    }
    hits = size_t(out - hits_.data());
    // Most listeners of a game (food far from any snake's parts) find nothing: they never
    // read their own masks, which lie anywhere.
    if (hits == 0) return 0;
    // Insertion sort: a listener rarely has more than a handful of hits. PairWanted, with
    // this listener's side read once.
    const uint32_t ownBody = v.Body(q), listens = v.listenMask[q], category = v.category[q];
    size_t wanted = 0;
    for (size_t i = 0; i < hits; ++i) {
        const uint32_t o = hits_[i];
        if (ownBody != 0 && ownBody == v.Body(o)) continue;
        if (((listens & v.category[o]) | (v.listenMask[o] & category)) == 0) continue;
        size_t at = wanted++;
        for (; at > 0 && hits_[at - 1] > o; --at)
            hits_[at] = hits_[at - 1];
        hits_[at] = o;
    }
    results_.insert(results_.end(), hits_.begin(), hits_.begin() + std::ptrdiff_t(wanted));
    return 0;
}

bool BroadphaseGrid::AdoptPairs(const BroadphaseGrid& other, const VolumeView& v) {
    // The chunks changed since they came in take their places first, as they would at the
    // start of the next FindPairs.
    pristine_ = false;
    SettleChunks(v);
    if (!oversized_.empty() || !other.oversized_.empty() || !oversizedChunks_.empty() ||
        !other.oversizedChunks_.empty())
        return false;
    for (const uint32_t q : other.withResults_)
        if (q >= placements_.size() || placements_[q].where != Where::Cells ||
            !placements_[q].listener)
            return false;  // not the same volumes
    // After its FindPairs, `other` keeps each listener's pairs in lastResults_, and every
    // listener with pairs is in withResults_; the rest had none (and this grid's placements,
    // never looked from, say none).
    lastResults_ = other.lastResults_;
    withResults_ = other.withResults_;
    for (const uint32_t q : withResults_) {
        kept_[q] = other.kept_[q];
    }
    // The changes stamped while the volumes came in were all seen by `other`.
    lookList_.clear();
    stamped_.clear();
    results_.clear();
    ++step_;
    return true;
}

bool BroadphaseGrid::ReleaseSome(size_t cells) {
    for (size_t n = 0; n < cells && !cells_.empty(); ++n)
        cells_.pop_back();
    if (!cells_.empty()) return false;
    *this = BroadphaseGrid();
    return true;
}

void BroadphaseGrid::FindOversizedPairs(const VolumeView& v,
                                        std::vector<uint64_t>& unordered) const {
    for (const uint32_t h : oversized_) {
        const Sphere& a = v.spheres[h];
        for (uint32_t o = 0; o < placements_.size(); ++o) {
            const Placement& p = placements_[o];
            if (o == h || p.where == Where::Nowhere) continue;
            // Two oversized volumes meet twice; the lower index keeps the pair.
            if (p.where == Where::Oversized && o < h) continue;
            const Sphere& b = v.spheres[o];
            if (!SpheresOverlap(a.x, a.y, a.z, a.radius, b.x, b.y, b.z, b.radius)) continue;
            if (PairWanted(v, h, o)) unordered.push_back(PairKey(std::min(h, o), std::max(h, o)));
        }
    }
    // The members of an oversized chunk are passive: they pair only with listeners, and
    // those that are oversized themselves found them above.
    for (const uint32_t c : oversizedChunks_) {
        for (uint32_t m = bounds_[c].members; m != 0; m &= m - 1) {
            const uint32_t h = c * kChunkPlaces + uint32_t(std::countr_zero(m));
            const Sphere& a = v.spheres[h];
            for (uint32_t o = 0; o < placements_.size(); ++o) {
                const Placement& p = placements_[o];
                if (p.where != Where::Cells || !p.listener) continue;
                const Sphere& b = v.spheres[o];
                if (!SpheresOverlap(a.x, a.y, a.z, a.radius, b.x, b.y, b.z, b.radius)) continue;
                if (PairWanted(v, h, o))
                    unordered.push_back(PairKey(std::min(h, o), std::max(h, o)));
            }
        }
    }
}

size_t BroadphaseGrid::MemoryBytes() const {
    size_t bytes =
        table_.MemoryBytes() + cells_.capacity() * sizeof(Cell) +
        marks_.capacity() * sizeof(CellMark) + placements_.capacity() * sizeof(Placement) +
        kept_.capacity() * sizeof(Kept) + chunks_.capacity() * sizeof(Chunk) +
        bounds_.capacity() * sizeof(ChunkBound) +
        (markedChunks_.capacity() + oversizedChunks_.capacity()) * sizeof(uint32_t) +
        listening_.capacity() + lookStamp_.capacity() * sizeof(uint32_t) +
        (results_.capacity() + lastResults_.capacity()) * sizeof(uint32_t) +
        visitBits_.capacity() * sizeof(uint64_t) +
        (freeCells_.capacity() + freeSpill_.capacity() + oversized_.capacity() + hits_.capacity() +
         candidates_.capacity() + stamped_.capacity() + flagged_.capacity()) *
            sizeof(uint32_t) +
        spill_.capacity() * sizeof(std::vector<uint32_t>);
    for (const Cell& cell : cells_)
        bytes += cell.members.capacity() * sizeof(Member);
    for (const auto& list : spill_)
        bytes += list.capacity() * sizeof(uint32_t);
    return bytes;
}

}  // namespace platform
