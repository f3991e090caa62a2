#include "platform/scene/ObjectPool.h"

#include <array>
#include <cstdlib>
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
#else
namespace {

constexpr std::size_t kGranule = 16;
constexpr std::size_t kLargest = 1024;  // bigger objects go to the general heap
// Blocks the size of a huge page, aligned to it: the walks over a big arena jump between
// objects all over the pool, and with 4 KiB pages most of those jumps also miss the TLB.
constexpr std::size_t kBlockBytes = kHugePageBytes;

struct FreeNode {
    FreeNode* next;
};

struct Pool {
    std::array<FreeNode*, kLargest / kGranule + 1> freeLists{};
    struct FreeBlock {
        void operator()(std::byte* block) const { std::free(block); }
    };
    std::vector<std::unique_ptr<std::byte[], FreeBlock> > blocks;
    std::byte* cursor = nullptr;
    std::size_t left = 0;

    void* Carve(std::size_t bytes) {
        if (left < bytes) {
            auto* block = static_cast<std::byte*>(AllocateHugePages(kBlockBytes));
            blocks.emplace_back(block);
            cursor = block;
            left = kBlockBytes;
        }
        void* p = cursor;
        cursor += bytes;
        left -= bytes;
        return p;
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
    FreeNode*& head = pool.freeLists[size / kGranule];
    if (head) {
        FreeNode* node = head;
        head = node->next;
        // Objects are made in bursts (a template's copy, a scene's food), and recycled memory
        // is cold: ask for the next one of this size while this one is being built.
        if (head) __builtin_prefetch(head, 1);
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
    FreeNode*& head = ThePool().freeLists[size / kGranule];
    auto* node = static_cast<FreeNode*>(memory);
    node->next = head;
    head = node;
}
#endif

}  // namespace platform::object_pool
