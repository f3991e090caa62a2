#include "platform/scene/Object.h"

#include <cassert>
#include <stdexcept>

#include "platform/memory/LargeVector.h"
#include "platform/scene/ObjectPool.h"

namespace platform {
namespace {

// All game code runs on the game thread, so the registry needs no lock. One registry serves
// every engine in the process: ids are never shared between live objects and a retired id
// never resolves again, so an engine's references cannot reach another engine's objects by
// accident, and an engine that ends leaves the others' ids as they were.
struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
};

struct Registry {
    // Every reference lookup reads a slot, at scattered indices: a big arena's table spans
    // megabytes, so it lives in huge pages (see LargeVector).
    LargeVector<Slot> slots;  // slot 0 is the null id, reserved on first use
    // Every slot may come free in one frame (a whole field of food ages out): the list keeps
    // room for all of them, made while the slots are taken (when it is empty), so that such a
    // frame neither copies the list as it grows nor faults in its pages one by one.
    LargeVector<uint32_t> freeSlots;

    InstanceId Acquire(Object* object) {
        if (slots.empty()) slots.push_back(Slot{});
        uint32_t index;
        if (!freeSlots.empty()) {
            index = freeSlots.back();
            freeSlots.pop_back();
            // Ids are taken in bursts (a template's copy, a new scene's food), and the slots a
            // scene's teardown freed lie anywhere: the one a few ids ahead is asked for early.
            if (freeSlots.size() >= 8)
                __builtin_prefetch(&slots[freeSlots[freeSlots.size() - 8]], 1);
        } else {
            // The top bit of an index marks a retired object (see Object::kRetired).
            if (slots.size() >= (size_t(1) << 31)) throw std::length_error("object registry full");
            index = uint32_t(slots.size());
            slots.push_back(Slot{});
            if (freeSlots.capacity() < slots.size()) freeSlots.reserve(2 * slots.size());
        }
        slots[index].object = object;
        return {index, slots[index].generation};
    }

    void Retire(InstanceId id) {
        if (id.index == 0 || id.index >= slots.size()) return;
        Slot& slot = slots[id.index];
        if (slot.generation != id.generation) return;
        slot.object = nullptr;
        // Generation 0 is never handed out, so a wrapped counter cannot revive a null id.
        if (++slot.generation == 0) slot.generation = 1;
        freeSlots.push_back(id.index);
    }

    void Prefetch(InstanceId id) const {
        if (id.index < slots.size()) __builtin_prefetch(&slots[id.index], 1);
    }
    Object* Find(InstanceId id) const {
        if (id.index == 0 || id.index >= slots.size()) return nullptr;
        const Slot& slot = slots[id.index];
        return slot.generation == id.generation ? slot.object : nullptr;
    }
};

// Constant-initialised (empty vectors), so it exists before any static object is built and
// needs no guard on the hot path of every reference lookup.
constinit Registry registry;

Registry& TheRegistry() {
    return registry;
}

}  // namespace

void* Object::operator new(std::size_t bytes) {
    return object_pool::Allocate(bytes);
}

void Object::operator delete(void* memory, std::size_t bytes) noexcept {
    object_pool::Release(memory, bytes);
}

Object::Object() : id_(TheRegistry().Acquire(this)) {}

Object::Object(const Object&) : id_(TheRegistry().Acquire(this)) {}

Object::~Object() {
    RetireId();
}

Object* Object::Resolve(InstanceId id) {
    return TheRegistry().Find(id);
}

void Object::PrefetchSlot(InstanceId id) {
    TheRegistry().Prefetch(id);
}

void Object::RetireId() {
    if (id_.index & kRetired) return;
    TheRegistry().Retire(id_);
    id_.index |= kRetired;
}

}  // namespace platform
