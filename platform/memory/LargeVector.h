#pragma once

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

namespace platform {

inline constexpr std::size_t kHugePageBytes = 2 * 1024 * 1024;

inline std::size_t RoundToHugePages(std::size_t bytes) {
    return (bytes + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes;
}

/// `bytes` rounded up to whole huge pages, aligned to one and advised as such (a hint only:
/// where huge pages are off this changes nothing) unless `advise` is false. Released with
/// `ReleaseHugePages`.
///
/// Mapped from the system directly, not taken from malloc: malloc raises its own mapping
/// threshold as big blocks come and go, and then keeps a freed array of a few megabytes in
/// its heap, where it stays resident (about 100 MiB of a 100x arena's peak was such holes).
/// A mapping goes back to the system the moment its array is freed.
inline void* AllocateHugePages(std::size_t bytes, bool advise = true) {
    const std::size_t rounded = RoundToHugePages(bytes);
#ifdef __EMSCRIPTEN__
    // The browser's heap has no real mappings to give back; malloc serves as well there.
    (void)advise;
    void* p = std::aligned_alloc(kHugePageBytes, rounded);
    if (!p) throw std::bad_alloc();
    return p;
#else
    // Over-map by one huge page and cut the ends off, which leaves an aligned mapping.
    const std::size_t mapped = rounded + kHugePageBytes;
    void* raw = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) throw std::bad_alloc();
    char* const begin = static_cast<char*>(raw);
    const std::size_t lead =
        (kHugePageBytes - reinterpret_cast<std::uintptr_t>(begin) % kHugePageBytes) %
        kHugePageBytes;
    char* const aligned = begin + lead;
    if (lead != 0) munmap(begin, lead);
    if (mapped - lead > rounded) munmap(aligned + rounded, mapped - lead - rounded);
    if (advise) madvise(aligned, rounded, MADV_HUGEPAGE);
    return aligned;
#endif
}

/// Gives back what `AllocateHugePages(bytes)` returned.
inline void ReleaseHugePages(void* p, std::size_t bytes) noexcept {
#ifdef __EMSCRIPTEN__
    (void)bytes;
    std::free(p);
#else
    munmap(p, RoundToHugePages(bytes));
#endif
}

/// Allocator for the engine's big per-object arrays (volumes, grid cells, moved transforms).
/// A big arena reads them at scattered indices every step; with 4 KiB pages most of those
/// reads also miss the TLB, so buffers of a megabyte or more are aligned to huge pages and
/// advised as such. Smaller buffers come from the ordinary heap.
///
/// `kHugePages` false: mapped the same way but not advised, for a big array that is only
/// walked front to back (a free list), which the TLB follows well. Its pages then come as it
/// fills, a few at a time, where a huge page comes whole at its first touch: on a virtual
/// machine that first touch of two megabytes stalled the frame that made it by about 9 ms.
template <typename T, bool kHugePages = true>
struct LargeAllocator {
    using value_type = T;
    static constexpr std::size_t kThreshold = 1024 * 1024;
    template <typename U>
    struct rebind {
        using other = LargeAllocator<U, kHugePages>;
    };

    LargeAllocator() = default;
    template <typename U>
    LargeAllocator(const LargeAllocator<U, kHugePages>&) {}

    T* allocate(std::size_t n) {
        const std::size_t bytes = n * sizeof(T);
        if (bytes < kThreshold) return static_cast<T*>(::operator new(bytes));
        return static_cast<T*>(AllocateHugePages(bytes, kHugePages));
    }
    void deallocate(T* p, std::size_t n) noexcept {
        if (n * sizeof(T) < kThreshold) {
            ::operator delete(p);
        } else {
            ReleaseHugePages(p, n * sizeof(T));
        }
    }
    template <typename U>
    bool operator==(const LargeAllocator<U, kHugePages>&) const {
        return true;
    }
};

template <typename T>
using LargeVector = std::vector<T, LargeAllocator<T>>;
/// A big array walked front to back (see LargeAllocator).
template <typename T>
using StreamVector = std::vector<T, LargeAllocator<T, false>>;

}  // namespace platform
