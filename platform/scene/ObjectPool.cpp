#include "platform/scene/ObjectPool.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <new>
#include <vector>

#include <sys/mman.h>

namespace platform::object_pool {

#ifdef SNAKE_OBJECTS_ON_HEAP
// The sanitizer build: every object on its own, so freed memory is poisoned and checked.
void* Allocate(std::size_t bytes) {
    return ::operator new(bytes);
}
void Release(void* memory, std::size_t) noexcept {
    ::operator delete(memory);
}
void BeginBulkRelease() {}
void EndBulkRelease() {}
void PrepareSpare() {}
void KeepSpare(std::size_t) {}
std::size_t LiveBytes() {
    return 0;
}
#else
namespace {

constexpr std::size_t kGranule = 16;
constexpr std::size_t kLargest = 1024;  // bigger objects go to the general heap
// Blocks of 2 MiB aligned to their size, so an object's block (and its header) is found from
// its address alone. They are not advised as huge pages: where the kernel compacts memory
// for those at the first touch, each new block stalled the frame that reached it by 6-8 ms
// at the 10x arena, for no frame time measurable at 100x in paired runs.
constexpr std::size_t kBlockBytes = 2 * 1024 * 1024;

constexpr std::size_t kClasses = kLargest / kGranule + 1;
// Bytes past the carving cursor asked for ahead of their use (see Carve).
constexpr std::size_t kCarvedAhead = 512;
// Lines of a recycled object asked for ahead of its use (see Allocate).
constexpr std::uintptr_t kPrefetchedLines = 4;

struct FreeNode {
    FreeNode* next;
};

// At the start of every block.
struct BlockHeader {
    std::size_t live = 0;        // carved from the block and not released
    std::size_t onFreeList = 0;  // released and on a free list
    std::size_t asideCount = 0;  // released during a bulk release
    uint64_t asideClasses = 0;   // bit c: `aside[c]` holds nodes (classes 1 to 64)
    struct Aside {
        FreeNode* first;
        FreeNode* last;
    };
    std::array<Aside, kClasses> aside;
};
static_assert(kClasses - 1 <= 64);
constexpr std::size_t kHeaderBytes = (sizeof(BlockHeader) + kGranule - 1) / kGranule * kGranule;

BlockHeader& HeaderOf(const void* memory) {
    return *reinterpret_cast<BlockHeader*>(reinterpret_cast<std::uintptr_t>(memory) &
                                           ~std::uintptr_t(kBlockBytes - 1));
}

struct Pool {
    std::array<FreeNode*, kClasses> freeLists{};
    struct FreeBlock {
        void operator()(std::byte* block) const { std::free(block); }
    };
    std::vector<std::unique_ptr<std::byte[], FreeBlock> > blocks;
    /// Empty blocks waiting to be carved, the lowest address last.
    std::vector<std::byte*> spare;
    std::byte* cursor = nullptr;
    std::size_t left = 0;
    /// The lines of the block being carved are asked for up to here (see Carve).
    std::byte* ahead = nullptr;
    /// A block whose pages are being brought in ahead of its use (see PrepareSome), and how
    /// far; not among the spares until it is complete.
    std::byte* preparing = nullptr;
    std::size_t prepared = 0;
    bool bulk = false;
    std::size_t liveBytes = 0;
    /// Spares kept prepared (see KeepSpare).
    std::size_t sparesAhead = kLeastSpares;
    static constexpr std::size_t kLeastSpares = 2;

    void* Carve(std::size_t bytes) {
        if (left < bytes) {
            std::byte* block;
            if (!spare.empty()) {
                block = spare.back();
                spare.pop_back();
            } else {
                block = NewBlock();
                blocks.emplace_back(block);
            }
            new (block) BlockHeader;
            cursor = block + kHeaderBytes;
            left = kBlockBytes - kHeaderBytes;
            ahead = cursor;
        }
        void* p = cursor;
        cursor += bytes;
        left -= bytes;
        ++HeaderOf(p).live;
        // A burst of new objects (a new scene's food) writes fresh memory front to back, each
        // line missed on at its first write: the lines a few objects ahead are asked for now.
        std::byte* const until = cursor + std::min(left, kCarvedAhead);
        for (; ahead < until; ahead += 64)
            __builtin_prefetch(ahead, 1);
        return p;
    }

    static std::byte* NewBlock() {
        auto* block = static_cast<std::byte*>(std::aligned_alloc(kBlockBytes, kBlockBytes));
        if (!block) throw std::bad_alloc();
        return block;
    }

    // A fresh block's pages come in at their first touch, some 1.5 us each, and a new scene
    // carves megabytes in its first frame (some 650 pages at the 10x arena, a millisecond of
    // that frame). A few spares are kept with their pages in, brought in a stretch a frame
    // while there are too few; the same pages, touched earlier and spread out.
    void PrepareSome() {
        constexpr std::size_t kStretch = 64 * 1024;
        if (!preparing) {
            if (bulk || spare.size() >= sparesAhead) return;
            preparing = NewBlock();
            blocks.emplace_back(preparing);
            new (preparing) BlockHeader;  // empty: a bulk release's end may count it a spare
            prepared = 4096;              // the header's page is in
        }
        std::byte* from = preparing + prepared;
        const std::size_t bytes = std::min(kStretch, kBlockBytes - prepared);
        // Where the kernel cannot map them at once, each page is written to instead, with what
        // it holds (a bulk release's end may have handed the block out meanwhile).
#ifdef MADV_POPULATE_WRITE
        const bool mapped = madvise(from, bytes, MADV_POPULATE_WRITE) == 0;
#else
        const bool mapped = false;  // a system without the call (the browser build)
#endif
        if (!mapped)
            for (std::size_t at = 0; at < bytes; at += 4096) {
                auto* page = reinterpret_cast<volatile std::byte*>(from + at);
                *page = *page;
            }
        prepared += bytes;
        if (prepared < kBlockBytes) return;
        // Carved after the spares there are, should it not be among them already.
        if (std::find(spare.begin(), spare.end(), preparing) == spare.end())
            spare.insert(spare.begin(), preparing);
        preparing = nullptr;
    }

    void BeginBulk() {
        bulk = true;
        // The new scene is made while the old one waits for its release, and the memory
        // released before (the food eaten and the snakes gone in the last match) lies
        // scattered over the old scene's blocks, each node cold: made from it, the new scene
        // would miss on every allocation and lie in no order. The lists start over instead,
        // and the new scene is carved from the spares. A walk of the lists to keep what lies
        // in blocks that stay in use would cost as much as the nodes themselves; what this
        // forgets in such blocks (templates, kept objects) is at most those few blocks, and
        // comes back when they empty. Nothing is added to the lists until the bulk ends.
        freeLists.fill(nullptr);
    }

    void EndBulk() {
        bulk = false;
        // Every block without a live object is carved afresh; in the others, what was
        // released during the bulk goes on the (emptied) lists.
        std::byte* carving = left > 0 ? cursor - 1 : nullptr;
        spare.clear();
        for (auto& owned : blocks) {
            std::byte* block = owned.get();
            auto& header = *reinterpret_cast<BlockHeader*>(block);
            header.onFreeList = 0;
            if (header.live == 0) {
                // Includes the spares not carved since the last bulk release.
                if (carving && &HeaderOf(carving) == &header) left = 0;
                spare.push_back(block);
            } else {
                // Still in use: what was released in it is recycled as usual.
                for (uint64_t classes = header.asideClasses; classes; classes &= classes - 1) {
                    const int c = __builtin_ctzll(classes) + 1;
                    BlockHeader::Aside& aside = header.aside[c];
                    aside.last->next = freeLists[c];
                    freeLists[c] = aside.first;
                }
                header.onFreeList += header.asideCount;
            }
            header.asideClasses = 0;
            header.asideCount = 0;
        }
        std::sort(spare.begin(), spare.end(), std::greater<>());
    }
};

// Never destroyed: objects held by function-local statics (the scene's templates) are
// released after every other static is gone.
Pool& ThePool() {
    static Pool* pool = new Pool;
    return *pool;
}

std::size_t Rounded(std::size_t bytes) {
    return (bytes + kGranule - 1) / kGranule * kGranule;
}

}  // namespace

void* Allocate(std::size_t bytes) {
    const std::size_t size = Rounded(bytes == 0 ? 1 : bytes);
    if (size > kLargest) return ::operator new(bytes);
    Pool& pool = ThePool();
    pool.liveBytes += size;
    FreeNode*& head = pool.freeLists[size / kGranule];
    if (head) {
        FreeNode* node = head;
        head = node->next;
        // Objects are made in bursts (a template's copy, a scene's food), and recycled memory
        // is cold: ask for the next one of this size while this one is being built, every
        // line of it that the constructor will write (most engine objects span two to four,
        // and the lines after the first are as cold as the first), up to a few lines.
        if (head) {
            const auto first = reinterpret_cast<std::uintptr_t>(head) & ~std::uintptr_t(63);
            const std::uintptr_t last = std::min(reinterpret_cast<std::uintptr_t>(head) + size - 1,
                                                 first + kPrefetchedLines * 64 - 1);
            for (std::uintptr_t line = first; line <= last; line += 64)
                __builtin_prefetch(reinterpret_cast<const void*>(line), 1);
        }
        BlockHeader& header = HeaderOf(node);
        ++header.live;
        --header.onFreeList;
        return node;
    }
    return pool.Carve(size);
}

void Release(void* memory, std::size_t bytes) noexcept {
    if (!memory) return;
    const std::size_t size = Rounded(bytes == 0 ? 1 : bytes);
    if (size > kLargest) {
        ::operator delete(memory);
        return;
    }
    Pool& pool = ThePool();
    pool.liveBytes -= size;
    const std::size_t sizeClass = size / kGranule;
    BlockHeader& header = HeaderOf(memory);
    --header.live;
    auto* node = static_cast<FreeNode*>(memory);
    if (pool.bulk) {
        BlockHeader::Aside& aside = header.aside[sizeClass];
        const uint64_t bit = uint64_t(1) << (sizeClass - 1);
        node->next = (header.asideClasses & bit) ? aside.first : nullptr;
        if (!(header.asideClasses & bit)) aside.last = node;
        aside.first = node;
        header.asideClasses |= bit;
        ++header.asideCount;
        return;
    }
    ++header.onFreeList;
    FreeNode*& head = pool.freeLists[sizeClass];
    node->next = head;
    head = node;
}

void BeginBulkRelease() {
    Pool& pool = ThePool();
    if (!pool.bulk) pool.BeginBulk();
}

void EndBulkRelease() {
    Pool& pool = ThePool();
    if (pool.bulk) pool.EndBulk();
}

void PrepareSpare() {
    ThePool().PrepareSome();
}

void KeepSpare(std::size_t bytes) {
    // And the usual two beside: the frames after a load carve too (the bulk release, which
    // stops preparation, lasts until the old scene is gone).
    constexpr std::size_t kRoom = kBlockBytes - kHeaderBytes;
    ThePool().sparesAhead = Pool::kLeastSpares + (bytes + kRoom - 1) / kRoom;
}

std::size_t LiveBytes() {
    return ThePool().liveBytes;
}
#endif

}  // namespace platform::object_pool
