#pragma once

#include <sys/mman.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace platform {

/// Brings in the pages of the room past a list's end, a stretch of at most `budget` bytes
/// (taken off it) from `prepared` bytes on; the stretch's end once done. Lists that fill in
/// one frame (a scene load's) are prepared so a share a frame in the frames before, where
/// they would otherwise fault in their pages while they fill.
template <typename List>
size_t PopulateRoom(const List& list, size_t prepared, size_t& budget) {
    using T = typename List::value_type;
    constexpr size_t kPage = 4096;
    const auto begin = reinterpret_cast<uintptr_t>(list.data());
    const size_t bytes = list.capacity() * sizeof(T);
    if (prepared >= bytes || budget == 0) return prepared;
    const size_t stretch = std::min(bytes - prepared, budget);
    budget -= stretch;
    // Whole pages only: the first and last may hold what the allocator keeps beside the list.
    const uintptr_t from = (begin + prepared + kPage - 1) / kPage * kPage;
    const uintptr_t to = (begin + prepared + stretch) / kPage * kPage;
#if defined(MADV_POPULATE_WRITE) && !defined(__EMSCRIPTEN__)
    if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
#else
    (void)from;
    (void)to;  // the browser's heap has its pages already
#endif
    return prepared + stretch;
}

}  // namespace platform
