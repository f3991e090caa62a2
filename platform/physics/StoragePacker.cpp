#include "platform/physics/StoragePacker.h"

namespace platform {

StoragePacker::StoragePacker() {
    // Chunk 0 is shared, and its place 0 never comes out of it.
    TakeShared();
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
        used_.resize(used_.size() + kChunk, 0);
    }
    chunks_[chunk] = {use, 0, kNoChunk, kNoChunk};
    return chunk;
}

uint32_t StoragePacker::TakeShared() {
    if (sharedFree_.empty()) {
        const uint32_t chunk = TakeChunk(0, Use::Shared);
        // Lowest first, so that a world that only ever creates fills its places in order.
        for (uint32_t k = kChunk; k > 0; --k)
            sharedFree_.push_back(chunk * kChunk + k - 1);
        if (chunk == 0) {
            sharedFree_.pop_back();
            used_[0] = 1;  // held back for good
        }
    }
    const uint32_t place = sharedFree_.back();
    sharedFree_.pop_back();
    used_[place] = 1;
    ++chunks_[place / kChunk].live;
    return place;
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
    used_[place] = 1;
    ++chunks_[place / kChunk].live;
    return place;
}

void StoragePacker::Give(uint32_t place, uint32_t body) {
    used_[place] = 0;
    const uint32_t c = place / kChunk;
    Chunk& chunk = chunks_[c];
    --chunk.live;
    bool released = false;
    if (chunk.use == Use::Shared) {
        sharedFree_.push_back(place);
    } else if (chunk.live == 0) {
        chunk.use = Use::Free;
        released = true;
        if (chunk.previous != kNoChunk) chunks_[chunk.previous].following = chunk.following;
        if (chunk.following != kNoChunk) chunks_[chunk.following].previous = chunk.previous;
        // Stale entries (chunks taken as a body's wanted one) would pile up otherwise.
        if (freeChunks_.size() >= chunks_.size()) {
            freeChunks_.clear();
            for (uint32_t k = 1; k < chunks_.size(); ++k)
                if (chunks_[k].use == Use::Free && k != c) freeChunks_.push_back(k);
        }
        freeChunks_.push_back(c);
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
            while (used_[b.next - 1] == 0)
                --b.next;
        }
    } else if (place + 1 == b.next) {
        // It shed its newest volume: the places from there on come back first.
        do
            --b.next;
        while (b.next % kChunk != 0 && used_[b.next - 1] == 0);
    }
}

size_t StoragePacker::MemoryBytes() const {
    return used_.capacity() + chunks_.capacity() * sizeof(Chunk) +
           (freeChunks_.capacity() + sharedFree_.capacity()) * sizeof(uint32_t) +
           bodies_.size() * (sizeof(Body) + 4 * sizeof(void*));
}

}  // namespace platform
