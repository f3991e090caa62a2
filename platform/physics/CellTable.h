#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

/// Open-addressing hash map from integer cell coordinates to dense cell numbers 0, 1, 2, ... in
/// the order the cells were first added. Clearing is O(1): every slot carries the round it was
/// written in, and slots of older rounds read empty. This lets the grid start afresh (a new cell
/// edge, or too many emptied cells) without touching a table sized for the busiest step so far.
class CellTable {
  public:
    CellTable();

    /// Forgets every cell.
    void Clear();
    /// The cell's dense number, adding the cell if it is new.
    uint32_t FindOrAdd(int32_t column, int32_t row);
    size_t Size() const { return keys_.size(); }
    size_t MemoryBytes() const;

  private:
    struct Slot {
        uint64_t key = 0;
        uint32_t round = 0;
        uint32_t cell = 0;
    };

    static uint64_t Key(int32_t column, int32_t row) {
        return (uint64_t(uint32_t(column)) << 32) | uint32_t(row);
    }
    size_t Home(uint64_t key) const;
    void Grow();

    std::vector<Slot> slots_;
    /// Key of each dense cell, kept for rehashing when the table grows.
    std::vector<uint64_t> keys_;
    uint32_t round_ = 1;
    uint32_t shift_ = 0;
};

}  // namespace platform
