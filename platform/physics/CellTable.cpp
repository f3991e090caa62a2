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

CellTable::CellTable() : slots_(kInitialSlots), shift_(64 - std::countr_zero(kInitialSlots)) {}

void CellTable::Clear() {
    keys_.clear();
    if (++round_ == 0) {
        for (Slot& slot : slots_)
            slot.round = 0;
        round_ = 1;
    }
}

size_t CellTable::Home(uint64_t key) const {
    return size_t(Mix(key) >> shift_);
}

uint32_t CellTable::FindOrAdd(int32_t column, int32_t row) {
    if ((keys_.size() + 1) * 2 > slots_.size()) Grow();
    const uint64_t key = Key(column, row);
    const size_t mask = slots_.size() - 1;
    for (size_t i = Home(key);; i = (i + 1) & mask) {
        Slot& slot = slots_[i];
        if (slot.round != round_) {
            const uint32_t cell = uint32_t(keys_.size());
            slot = {key, round_, cell};
            keys_.push_back(key);
            return cell;
        }
        if (slot.key == key) return slot.cell;
    }
}

void CellTable::Grow() {
    slots_.assign(slots_.size() * 2, Slot{});
    --shift_;
    round_ = 1;
    const size_t mask = slots_.size() - 1;
    for (uint32_t cell = 0; cell < keys_.size(); ++cell) {
        size_t i = Home(keys_[cell]);
        while (slots_[i].round == round_)
            i = (i + 1) & mask;
        slots_[i] = {keys_[cell], round_, cell};
    }
}

size_t CellTable::MemoryBytes() const {
    return slots_.capacity() * sizeof(Slot) + keys_.capacity() * sizeof(uint64_t);
}

}  // namespace platform
