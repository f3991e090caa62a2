#pragma once

#include <cstddef>

namespace platform {

/// Memory for engine objects (game objects and components), handed out in creation order
/// from large blocks and recycled per size class. Objects made together (a segment and its
/// components) end up side by side, so the walks over thousands of snake segments in every
/// frame touch a few cache lines per segment instead of one per allocation. Game thread only,
/// like everything that creates engine objects.
namespace object_pool {

void* Allocate(std::size_t bytes);
void Release(void* memory, std::size_t bytes) noexcept;

/// Brackets the release of a whole scene at once (a scene load). Memory released in between
/// waits aside; at the end, every block left without a live object is carved afresh from its
/// start, so the next scene is laid out in creation order as on a first load, instead of
/// in the order the old one happened to be released (which scatters the parts of each new
/// object over the whole pool, and makes every later walk of the scene slower). Memory in
/// blocks that still hold live objects (templates, objects kept across loads) is recycled as
/// usual. In between, new objects are carved too (from the spares), not made from memory
/// released before the bracket began. Pairs do not nest.
void BeginBulkRelease();
void EndBulkRelease();

/// Once a frame: keeps empty blocks at hand with their pages mapped, a share a call, so that
/// a burst of new objects (a new scene's first frame) does not wait for fresh pages.
void PrepareSpare();
/// How much PrepareSpare keeps at hand: `bytes`, and two blocks beside. A scene that will
/// be made while the one it replaces waits for its release is carved from spares only.
void KeepSpare(std::size_t bytes);

/// Bytes of pooled objects not yet released (for tests).
std::size_t LiveBytes();

/// For the small lists an engine object owns (a game object's components): drawn from the
/// pool, they are made beside the object and recycled with it, instead of costing a trip
/// through the general heap for every object of a template's copy or a scene's teardown.
template <typename T>
struct Allocator {
    using value_type = T;

    Allocator() = default;
    template <typename U>
    Allocator(const Allocator<U>&) {}

    T* allocate(std::size_t n) { return static_cast<T*>(Allocate(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { Release(p, n * sizeof(T)); }
    template <typename U>
    bool operator==(const Allocator<U>&) const {
        return true;
    }
};

}  // namespace object_pool
}  // namespace platform
