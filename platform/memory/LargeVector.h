#pragma once

#include <sys/mman.h>

#include <cstddef>
#include <cstdlib>
#include <new>
#include <vector>

namespace platform {

inline constexpr std::size_t kHugePageBytes = 2 * 1024 * 1024;

/// `bytes` rounded up to whole huge pages, aligned to one and advised as such (a hint only:
/// where huge pages are off this changes nothing). Released with std::free.
inline void* AllocateHugePages(std::size_t bytes) {
    const std::size_t rounded = (bytes + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes;
    void* p = std::aligned_alloc(kHugePageBytes, rounded);
    if (!p) throw std::bad_alloc();
    madvise(p, rounded, MADV_HUGEPAGE);
    return p;
}

/// Allocator for the engine's big per-object arrays (volumes, grid cells, moved transforms).
/// A big arena reads them at scattered indices every step; with 4 KiB pages most of those
/// reads also miss the TLB, so buffers of a megabyte or more are aligned to huge pages and
/// advised as such. Smaller buffers come from the ordinary heap.
template <typename T>
struct LargeAllocator {
    using value_type = T;
    static constexpr std::size_t kThreshold = 1024 * 1024;

    LargeAllocator() = default;
    template <typename U>
    LargeAllocator(const LargeAllocator<U>&) {}

    T* allocate(std::size_t n) {
        const std::size_t bytes = n * sizeof(T);
        if (bytes < kThreshold) return static_cast<T*>(::operator new(bytes));
        return static_cast<T*>(AllocateHugePages(bytes));
    }
    void deallocate(T* p, std::size_t n) noexcept {
        if (n * sizeof(T) < kThreshold) {
            ::operator delete(p);
        } else {
            std::free(p);
        }
    }
    template <typename U>
    bool operator==(const LargeAllocator<U>&) const {
        return true;
    }
};

template <typename T>
using LargeVector = std::vector<T, LargeAllocator<T>>;

}  // namespace platform
