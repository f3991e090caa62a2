#include "platform/scene/ObjectPool.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <new>
#include <vector>

#include "platform/memory/LargeVector.h"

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
std::size_t LiveBytes() {
    return 0;
}
#else
namespace {

constexpr std::size_t kGranule = 16;
constexpr std::size_t kLargest = 1024;  // bigger objects go to the general heap
// Blocks the size of a huge page, aligned to it: the walks over a big arena jump between
// objects all over the pool, and with 4 KiB pages most of those jumps also miss the TLB.
// The alignment also finds an object's block (and its header) from its address alone.
constexpr std::size_t kBlockBytes = kHugePageBytes;

struct FreeNode {
    FreeNode* next;
    uint32_t sizeClass;  // kept while the node waits aside in a bulk release
};

// At the start of every block.
struct BlockHeader {
    std::size_t live = 0;          // objects carved from the block and not released
    FreeNode* setAside = nullptr;  // released during a bulk release
    bool reset = false;            // emptied by a bulk release: carved afresh
};
constexpr std::size_t kHeaderBytes = (sizeof(BlockHeader) + kGranule - 1) / kGranule * kGranule;

BlockHeader& HeaderOf(const void* memory) {
    return *reinterpret_cast<BlockHeader*>(reinterpret_cast<std::uintptr_t>(memory) &
                                           ~std::uintptr_t(kBlockBytes - 1));
}

struct Pool {
    std::array<FreeNode*, kLargest / kGranule + 1> freeLists{};
    struct FreeBlock {
        void operator()(std::byte* block) const { std::free(block); }
    };
    std::vector<std::unique_ptr<std::byte[], FreeBlock> > blocks;
    /// Empty blocks waiting to be carved, the lowest address last.
    std::vector<std::byte*> spare;
    std::byte* cursor = nullptr;
    std::size_t left = 0;
    bool bulk = false;
    std::size_t liveBytes = 0;

    void* Carve(std::size_t bytes) {
        if (left < bytes) {
            std::byte* block;
            if (!spare.empty()) {
                block = spare.back();
                spare.pop_back();
            } else {
                block = static_cast<std::byte*>(AllocateHugePages(kBlockBytes));
                blocks.emplace_back(block);
            }
            new (block) BlockHeader;
            cursor = block + kHeaderBytes;
            left = kBlockBytes - kHeaderBytes;
        }
        void* p = cursor;
        cursor += bytes;
        left -= bytes;
        ++HeaderOf(p).live;
        return p;
    }

    void EndBulk() {
        bulk = false;
        for (auto& owned : blocks) {
            auto& header = *reinterpret_cast<BlockHeader*>(owned.get());
            header.reset = header.live == 0;
        }
        // Nodes released before, in blocks now empty, leave the free lists.
        for (FreeNode*& head : freeLists) {
            FreeNode** link = &head;
            while (FreeNode* node = *link) {
                if (HeaderOf(node).reset) {
                    *link = node->next;
                } else {
                    link = &node->next;
                }
            }
        }
        spare.clear();
        if (left > 0 && HeaderOf(cursor - 1).reset) left = 0;
        for (auto& owned : blocks) {
            std::byte* block = owned.get();
            auto& header = *reinterpret_cast<BlockHeader*>(block);
            if (header.reset) {
                spare.push_back(block);
            } else {
                // Still holds live objects: what was released in it is recycled as usual.
                while (FreeNode* node = header.setAside) {
                    header.setAside = node->next;
                    node->next = freeLists[node->sizeClass];
                    freeLists[node->sizeClass] = node;
                }
            }
            header.setAside = nullptr;
            header.reset = false;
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
        // is cold: ask for the next one of this size while this one is being built.
        if (head) __builtin_prefetch(head, 1);
        ++HeaderOf(node).live;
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
    BlockHeader& header = HeaderOf(memory);
    --header.live;
    auto* node = static_cast<FreeNode*>(memory);
    if (pool.bulk) {
        node->sizeClass = uint32_t(size / kGranule);
        node->next = header.setAside;
        header.setAside = node;
        return;
    }
    FreeNode*& head = pool.freeLists[size / kGranule];
    node->next = head;
    head = node;
}

void BeginBulkRelease() {
    ThePool().bulk = true;
}

void EndBulkRelease() {
    Pool& pool = ThePool();
    if (pool.bulk) pool.EndBulk();
}

std::size_t LiveBytes() {
    return ThePool().liveBytes;
}
#endif

}  // namespace platform::object_pool
