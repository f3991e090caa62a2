#include "platform/physics/StoragePacker.h"

#include <algorithm>
#include <bit>

namespace platform {

StoragePacker::StoragePacker() {
    // Chunk 0 is shared, and its place 0 never comes out of it.
    chunks_[TakeChunk(0, Use::Shared)].used = 1;
    SetRoom(0, true);
}

uint32_t StoragePacker::TakeChunk(uint32_t wanted, Use use) {
    uint32_t chunk = kNoChunk;
    if (wanted != 0 && wanted < chunks_.size() && chunks_[wanted].use == Use::Free) chunk = wanted;
    while (chunk == kNoChunk && !freeChunks_.empty()) {
        const uint32_t c = freeChunks_.back();
        freeChunks_.pop_back();
        if (chunks_[c].use == Use::Free) chunk = c;
    }
    if (chunk == kNoChunk) {
        chunk = uint32_t(chunks_.size());
        chunks_.emplace_back();
        room_.resize(chunks_.size() / 64 + 1, 0);
    }
    chunks_[chunk] = {use, 0, kNoChunk, kNoChunk};
    return chunk;
}

void StoragePacker::Release(uint32_t chunk) {
    chunks_[chunk].use = Use::Free;
    // Stale entries (chunks taken as a body's wanted one) would pile up otherwise.
    if (freeChunks_.size() >= chunks_.size()) {
        freeChunks_.clear();
        for (uint32_t c = 1; c < chunks_.size(); ++c)
            if (chunks_[c].use == Use::Free && c != chunk) freeChunks_.push_back(c);
    }
    freeChunks_.push_back(chunk);
}

void StoragePacker::SetRoom(uint32_t chunk, bool room) {
    const size_t word = chunk / 64;
    const uint64_t bit = uint64_t(1) << (chunk % 64);
    if (room) {
        room_[word] |= bit;
        lowestRoom_ = std::min(lowestRoom_, word);
    } else {
        room_[word] &= ~bit;
    }
}

uint32_t StoragePacker::TakeShared() {
    while (lowestRoom_ < room_.size() && room_[lowestRoom_] == 0)
        ++lowestRoom_;
    const uint32_t chunk =
        lowestRoom_ < room_.size()
            ? uint32_t(lowestRoom_ * 64 + size_t(std::countr_zero(room_[lowestRoom_])))
            : TakeChunk(0, Use::Shared);
    Chunk& c = chunks_[chunk];
    // The lowest free place, so that a world that only ever creates fills them in order.
    const uint32_t k = uint32_t(std::countr_zero(uint32_t(uint16_t(~c.used))));
    c.used = uint16_t(c.used | (1u << k));
    SetRoom(chunk, c.used != kFull);
    return chunk * kChunk + k;
}

uint32_t StoragePacker::Take(uint32_t body) {
    if (body == 0) return TakeShared();
    Body& b = bodies_[body];
    if (b.live++ == 0) {
        b.next = 0;
        return TakeShared();
    }
    if (b.next % kChunk == 0) {
        // No chunk yet, or the newest one is full.
        const uint32_t newest = b.next == 0 ? kNoChunk : (b.next - 1) / kChunk;
        const uint32_t chunk = TakeChunk(newest == kNoChunk ? 0 : newest + 1, Use::Owned);
        chunks_[chunk].previous = newest;
        if (newest != kNoChunk) chunks_[newest].following = chunk;
        b.next = chunk * kChunk;
    }
    const uint32_t place = b.next++;
    Chunk& c = chunks_[place / kChunk];
    c.used = uint16_t(c.used | (1u << (place % kChunk)));
    return place;
}

void StoragePacker::Give(uint32_t place, uint32_t body) {
    const uint32_t c = place / kChunk;
    Chunk& chunk = chunks_[c];
    chunk.used = uint16_t(chunk.used & ~(1u << (place % kChunk)));
    bool released = false;
    if (chunk.use == Use::Shared) {
        // Chunk 0 never empties: its place 0 stays taken.
        SetRoom(c, chunk.used != 0);
        if (chunk.used == 0) Release(c);
    } else if (chunk.used == 0) {
        released = true;
        if (chunk.previous != kNoChunk) chunks_[chunk.previous].following = chunk.following;
        if (chunk.following != kNoChunk) chunks_[chunk.following].previous = chunk.previous;
        Release(c);
    }
    if (body == 0) return;
    const auto it = bodies_.find(body);
    if (it == bodies_.end()) return;
    Body& b = it->second;
    if (--b.live == 0) {
        bodies_.erase(it);
        return;
    }
    if (b.next == 0) return;
    if (released && (b.next - 1) / kChunk == c) {
        // Its newest chunk emptied: on after the last volume in the one before, if any.
        b.next = 0;
        if (const uint32_t previous = chunk.previous; previous != kNoChunk) {
            b.next = (previous + 1) * kChunk;
            while (!Used(b.next - 1))
                --b.next;
        }
    } else if (place + 1 == b.next) {
        // It shed its newest volume: the places from there on come back first.
        do
            --b.next;
        while (b.next % kChunk != 0 && !Used(b.next - 1));
    }
}

void StoragePacker::GiveAll() {
    for (Chunk& chunk : chunks_)
        chunk = Chunk{};
    freeChunks_.clear();
    for (uint32_t c = uint32_t(chunks_.size()); c-- > 1;)
        freeChunks_.push_back(c);
    std::fill(room_.begin(), room_.end(), 0);
    lowestRoom_ = 0;
    bodies_.clear();
    // Chunk 0 is shared again, its place 0 still never handed out.
    chunks_[0] = {Use::Shared, 1, kNoChunk, kNoChunk};
    SetRoom(0, true);
}

size_t StoragePacker::MemoryBytes() const {
    return chunks_.capacity() * sizeof(Chunk) + freeChunks_.capacity() * sizeof(uint32_t) +
           room_.capacity() * sizeof(uint64_t) +
           bodies_.size() * (sizeof(Body) + 4 * sizeof(void*));
}

}  // namespace platform
