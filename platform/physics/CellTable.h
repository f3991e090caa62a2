#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/memory/LargeVector.h"

namespace platform {

/// Open-addressing hash map from integer cell coordinates to the grid's cell numbers. Linear
/// probing with backward-shift removal, so a cell that empties leaves no tombstone behind and
/// a grid whose snakes roam the arena for hours keeps a table the size of what is occupied now.
class CellTable {
  public:
    static constexpr uint32_t kNone = ~0u;

    CellTable();

    /// The cell number stored for these coordinates, or kNone.
    uint32_t Find(int32_t column, int32_t row) const;
    /// A hint that these coordinates will be looked up soon. Changes nothing. Inlined by
    /// force: a call the compiler sees has no effect it counts, and is dropped otherwise.
    [[gnu::always_inline]] void Prefetch(int32_t column, int32_t row) const {
        __builtin_prefetch(&slots_[Home(Key(column, row))]);
    }
    /// Where in the table a look-up of these coordinates begins, below `Slots()`: looked up in
    /// the order of this, many coordinates walk the table from one end to the other.
    size_t HomeOf(int32_t column, int32_t row) const { return Home(Key(column, row)); }
    size_t Slots() const { return slots_.size(); }
    /// Stores `cell` for coordinates that are not in the table yet.
    void Insert(int32_t column, int32_t row, uint32_t cell);
    void Erase(int32_t column, int32_t row);
    void Clear();
    size_t Size() const { return size_; }
    size_t MemoryBytes() const;

  private:
    struct Slot {
        uint64_t key = 0;
        uint32_t cell = kNone;  // kNone marks an empty slot
    };

    static uint64_t Key(int32_t column, int32_t row) {
        return (uint64_t(uint32_t(column)) << 32) | uint32_t(row);
    }
    size_t Home(uint64_t key) const;
    void Rehash(size_t slots);

    LargeVector<Slot> slots_;
    size_t size_ = 0;
    uint32_t shift_ = 0;
};

}  // namespace platform
