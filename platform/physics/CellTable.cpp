/*
 * Maps a pair of cell coordinates to a cell number through one packed 64-bit key, whose mixed top
 * bits pick a home slot. Lookup, insertion and removal probe onward from there, wrapping at the
 * end, until they meet the key or an empty slot. Those loops end only because insertion keeps at
 * least half the slots empty.
 */
#include "platform/physics/CellTable.h"

#include <bit>

namespace platform {

namespace {

constexpr size_t kInitialSlots = 1024;

uint64_t Mix(uint64_t k) {
    k ^= k >> 33;
    k *= 0xFF51AFD7ED558CCDull;
    k ^= k >> 33;
    k *= 0xC4CEB9FE1A85EC53ull;
    k ^= k >> 33;
    return k;
}

}  // namespace

CellTable::CellTable() {
    Rehash(kInitialSlots);
}

size_t CellTable::Home(uint64_t key) const {
    return size_t(Mix(key) >> shift_);
}

uint32_t CellTable::Find(int32_t column, int32_t row) const {
    const uint64_t key = Key(column, row);
    const size_t mask = slots_.size() - 1;
    for (size_t i = Home(key);; i = (i + 1) & mask) {
        const Slot& slot = slots_[i];
        // An empty slot holds kNone, so this one return serves both hit and miss.
        if (slot.cell == kNone || slot.key == key) return slot.cell;
    }
}

void CellTable::Insert(int32_t column, int32_t row, uint32_t cell) {
    // Must come before the mask and home are taken, as growing changes both. With 1024 slots, the
    // 513th entry gives 1026 and doubles the table.
    if ((size_ + 1) * 2 > slots_.size()) Rehash(slots_.size() * 2);
    const uint64_t key = Key(column, row);
    const size_t mask = slots_.size() - 1;
    size_t i = Home(key);
    while (slots_[i].cell != kNone)
        i = (i + 1) & mask;
    slots_[i] = {key, cell};
    ++size_;
}

void CellTable::Erase(int32_t column, int32_t row) {
    const uint64_t key = Key(column, row);
    const size_t mask = slots_.size() - 1;
    size_t hole = Home(key);
    for (;; hole = (hole + 1) & mask) {
        if (slots_[hole].cell == kNone) return;
        if (slots_[hole].key == key) break;
    }
    // Pull later members of the probe run back into the hole when their home allows it, so
    // every key stays reachable from its home without gaps.
    for (size_t i = (hole + 1) & mask; slots_[i].cell != kNone; i = (i + 1) & mask) {
        const size_t home = Home(slots_[i].key);
        // An entry may move back only if the hole is not before its home. With the hole at 5 and
        // an entry at 7, home 4 moves (3 >= 2), home 6 stays (1 < 2).
        const bool movable = ((i - home) & mask) >= ((i - hole) & mask);
        if (movable) {
            slots_[hole] = slots_[i];
            hole = i;
        }
    }
    slots_[hole] = Slot{};
    --size_;
}

void CellTable::Clear() {
    slots_.assign(slots_.size(), Slot{});
    size_ = 0;
}

void CellTable::Rehash(size_t slots) {
    LargeVector<Slot> old;
    old.swap(slots_);
    slots_.assign(slots, Slot{});
    // Needs a power of two: 1024 slots give a shift of 54, leaving homes 0 to 1023.
    shift_ = uint32_t(64 - std::countr_zero(slots));
    const size_t mask = slots - 1;
    for (const Slot& slot : old) {
        if (slot.cell == kNone) continue;
        size_t i = Home(slot.key);
        while (slots_[i].cell != kNone)
            i = (i + 1) & mask;
        slots_[i] = slot;
    }
}

size_t CellTable::MemoryBytes() const {
    return slots_.capacity() * sizeof(Slot);
}

}  // namespace platform
