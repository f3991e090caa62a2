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
