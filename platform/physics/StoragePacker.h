#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace platform {

/// Hands out the trigger world's storage places: the index its per-volume tables and its grid
/// use, apart from the slot a VolumeId names. A snake hands its whole body over every step,
/// front to back; with its parts scattered among food, every part is a cache miss in every
/// table. Here the parts of one body lie side by side, in the order they were made.
///
/// A body's first volume (and every volume of body 0, such as food) takes the lowest free
/// place in the shared chunks. From its second on, a body fills chunks of its own: the next
/// place after its last one, or a fresh chunk once that one is full (the chunk right after it
/// where that is free). A body that sheds its newest volumes (a snake's tail) gets those
/// places back first, across chunks too. Any chunk goes back to the pool once it empties, so
/// food that comes and goes leaves room for bodies, and the other way round.
class StoragePacker {
  public:
    /// Places per chunk: a body wastes half of one on average, and a long body spans few.
    static constexpr uint32_t kChunk = 16;

    /// Place 0 is never handed out.
    StoragePacker();

    uint32_t Take(uint32_t body);
    /// `body` as given to the `Take` that handed out `place`.
    void Give(uint32_t place, uint32_t body);
    /// Every place handed out comes back at once (the world lets every volume go), the
    /// chunks kept for the places to come, the lowest taken first.
    void GiveAll();
    /// One past the highest place that can be handed out without taking a new chunk: the
    /// size the per-place tables need.
    size_t Size() const { return chunks_.size() * kChunk; }
    size_t MemoryBytes() const;
    /// Whether a handed-out place lies in a chunk of its body's own (not a shared one): it
    /// stays so while its volume lives, and only that body's volumes share the chunk.
    bool Owned(uint32_t place) const { return chunks_[place / kChunk].use == Use::Owned; }

  private:
    enum class Use : uint8_t { Free, Shared, Owned };
    static constexpr uint32_t kNoChunk = ~0u;
    static constexpr uint16_t kFull = 0xFFFF;
    static_assert(kChunk == 16, "a chunk's places are the bits of `used`");
    struct Chunk {
        Use use = Use::Free;
        /// Bit k: the chunk's place k is handed out.
        uint16_t used = 0;
        /// A body's chunks in the order it took them, so that a body whose newest chunk
        /// empties goes on at the end of the one before.
        uint32_t previous = kNoChunk, following = kNoChunk;
    };
    struct Body {
        uint32_t live = 0;
        /// The place for the body's next volume, in its newest chunk; 0 when it has none.
        uint32_t next = 0;
    };

    uint32_t TakeShared();
    /// A free chunk: `wanted` where that one is free, else any.
    uint32_t TakeChunk(uint32_t wanted, Use use);
    void Release(uint32_t chunk);
    /// Marks a shared chunk as having a free place or not.
    void SetRoom(uint32_t chunk, bool room);
    bool Used(uint32_t place) const {
        return (chunks_[place / kChunk].used >> (place % kChunk)) & 1u;
    }

    std::vector<Chunk> chunks_;
    /// Free chunks; an entry whose chunk was taken since (as a body's wanted one) is skipped.
    std::vector<uint32_t> freeChunks_;
    /// A bit per chunk, set for a shared chunk with a free place. The lowest is taken first,
    /// so that the shared chunks higher up empty as food comes and goes.
    std::vector<uint64_t> room_;
    /// No word of `room_` below this one has a bit set.
    size_t lowestRoom_ = 0;
    std::unordered_map<uint32_t, Body> bodies_;
};

}  // namespace platform
