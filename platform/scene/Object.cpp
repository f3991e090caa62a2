#include "platform/scene/Object.h"

#include <cassert>
#include <stdexcept>

#include "platform/memory/LargeVector.h"
#include "platform/scene/GameObject.h"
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
    // frame does not copy the list as it grows. Its pages come as it fills, a few at a time
    // (see StreamVector): the ids of a field of food are retired over a dozen frames, each of
    // which would otherwise be the one to touch two fresh megabytes.
    StreamVector<uint32_t> freeSlots;
    // The free list is `freeSlots`, then the ids of the held hierarchies (oldest first, from
    // `heldFront` on), then `after`: ids retired, or retired early for a new object, while
    // hierarchies are held.
    std::vector<GameObject*> held;
    std::size_t heldFront = 0;
    StreamVector<uint32_t> after;
    // A load's torn-down ids (see Object::HoldTornDown), older than every held hierarchy: those
    // from `tornDownFront` to `tornDownEnd` are not retired yet.
    const InstanceId* tornDown = nullptr;
    std::size_t tornDownFront = 0;
    std::size_t tornDownEnd = 0;

    bool HoldsTornDown() const { return tornDownFront < tornDownEnd; }
    bool Holds() const { return HoldsTornDown() || heldFront < held.size(); }

    /// Once nothing is held, the ids retired meanwhile lie on the free list proper.
    void Settle() {
        if (Holds()) return;
        held.clear();
        heldFront = 0;
        tornDown = nullptr;
        tornDownFront = tornDownEnd = 0;
        for (uint32_t index : after)
            freeSlots.push_back(index);
        after.clear();
    }

    InstanceId Acquire(Object* object) {
        if (slots.empty()) {
            // The table starts at one huge page's worth of slots (a default arena's ids fit in
            // it), touched here at the first id: growing it later copies it into a new mapping
            // whose first touch can stall a frame for milliseconds.
            slots.reserve(kHugePageBytes / sizeof(Slot));
            freeSlots.reserve(slots.capacity());
            slots.push_back(Slot{});
        }
        uint32_t index;
        StreamVector<uint32_t>& list = after.empty() ? freeSlots : after;
        if (!list.empty()) {
            index = list.back();
            list.pop_back();
            // Ids are taken in bursts (a template's copy, a new scene's food), and the slots a
            // scene's teardown freed lie anywhere: the one a few ids ahead is asked for early.
            if (list.size() >= 8) __builtin_prefetch(&slots[list[list.size() - 8]], 1);
            Settle();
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

    bool Retire(InstanceId id, StreamVector<uint32_t>& into) {
        if (id.index == 0 || id.index >= slots.size()) return false;
        Slot& slot = slots[id.index];
        if (slot.generation != id.generation) return false;
        slot.object = nullptr;
        // Generation 0 is never handed out, so a wrapped counter cannot revive a null id.
        if (++slot.generation == 0) slot.generation = 1;
        into.push_back(id.index);
        return true;
    }
    void Retire(InstanceId id) { Retire(id, Holds() ? after : freeSlots); }

    void Prefetch(InstanceId id) const {
        if (id.index < slots.size()) __builtin_prefetch(&slots[id.index], 1);
    }
    Object* Find(InstanceId id) const {
        if (id.index == 0 || id.index >= slots.size()) return nullptr;
        const Slot& slot = slots[id.index];
        if (slot.generation != id.generation) return nullptr;
        Object* object = slot.object;
        if (object && Holds() && object->HeldForRetire()) return nullptr;
        return object;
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

InstanceId Object::Take(Object* object) {
    Registry& registry = TheRegistry();
    if (registry.after.empty() && registry.Holds()) {
        // The id taken is the last one retired: the newest held hierarchy's last, or, with no
        // hierarchy held, the last object's of the torn-down list.
        if (registry.heldFront < registry.held.size()) {
            GameObject* newest = registry.held.back();
            registry.held.pop_back();
            RetireHierarchy(*newest, registry.after);
        } else {
            // A new scene takes its ids from here by the hundred thousand: the slot a few takes
            // on is asked for early (retiring it now touches the line the take writes anyway).
            const std::size_t end = --registry.tornDownEnd;
            if (end >= registry.tornDownFront + 8) registry.Prefetch(registry.tornDown[end - 8]);
            registry.Retire(registry.tornDown[end], registry.after);
        }
    }
    return registry.Acquire(object);
}

Object::Object() : id_(Take(this)) {}

Object::Object(const Object&) : id_(Take(this)) {}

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

bool Object::IsAlive() const {
    // A load's torn-down objects stay marked as held once their ids are retired (by id, without
    // a look at them), until their memory goes.
    return !(id_.index & kRetired) && !HeldForRetire();
}

void Object::RetireInto(StreamVector<uint32_t>& into) {
    if (id_.index & kRetired) return;
    TheRegistry().Retire(id_, into);
    id_.index |= kRetired;
}

void Object::RetireHierarchy(GameObject& object, StreamVector<uint32_t>& into) {
    // The order of Scene::MarkDestroyed: the components, the object, then its children.
    RetireOne(object, into);
    for (Transform* child : object.transform().Children())
        if (child->gameObject().retireHeld_) RetireHierarchy(child->gameObject(), into);
}

void Object::RetireOne(GameObject& object, StreamVector<uint32_t>& into) {
    object.retireHeld_ = false;
    for (std::size_t i = 0; i < object.retireParts_; ++i)
        object.components_[i]->RetireInto(into);
    object.RetireInto(into);
}

void Object::HoldTornDown(const InstanceId* ids, std::size_t count) {
    Registry& registry = TheRegistry();
    assert(!registry.Holds() && registry.after.empty());
    if (count == 0) return;
    registry.tornDown = ids;
    registry.tornDownFront = 0;
    registry.tornDownEnd = count;
}

bool Object::HoldsTornDown() {
    return TheRegistry().HoldsTornDown();
}

std::size_t Object::IdsInUse() {
    const Registry& registry = TheRegistry();
    if (registry.slots.empty()) return 0;
    return registry.slots.size() - 1 - registry.freeSlots.size() - registry.after.size();
}

void Object::RetireSomeTornDown(std::size_t ids) {
    Registry& registry = TheRegistry();
    // Ids only, side by side: their slots, scattered over the table, are asked for a few ids
    // ahead of their turn.
    constexpr std::size_t kSlotsAhead = 12;
    const InstanceId* list = registry.tornDown;
    const std::size_t front = registry.tornDownFront;
    const std::size_t end =
        registry.tornDownEnd - front > ids ? front + ids : std::max(front, registry.tornDownEnd);
    for (std::size_t i = front; i < end; ++i) {
        if (i + kSlotsAhead < end) registry.Prefetch(list[i + kSlotsAhead]);
        registry.Retire(list[i], registry.freeSlots);
    }
    registry.tornDownFront = end;
    registry.Settle();
}

bool Object::CanRetireLater() {
    return TheRegistry().after.empty();
}

void Object::RetireLater(GameObject& root) {
    Registry& registry = TheRegistry();
    assert(registry.after.empty());
    registry.held.push_back(&root);
}

bool Object::HoldsRetires() {
    return TheRegistry().Holds();
}

void Object::RetireSomeHeld(std::size_t ids) {
    Registry& registry = TheRegistry();
    if (!registry.Holds()) return;
    const std::size_t start = registry.freeSlots.size();
    // The oldest first: a load's torn-down list, then the hierarchies held after it.
    if (registry.HoldsTornDown()) {
        RetireSomeTornDown(ids);
        if (registry.HoldsTornDown() || registry.freeSlots.size() - start >= ids) return;
    }
    // The held objects lie anywhere in the pool, and each is found through the one before:
    // a hierarchy's object, its components and their slots (and those of its first child)
    // are asked for in stages, each a few hierarchies ahead of its turn.
    std::vector<GameObject*>& held = registry.held;
    auto first = [](const GameObject* o) -> const GameObject* {
        const Transform* child = o->transform().firstChild_;
        return child ? child->owner_ : nullptr;
    };
    auto parts = [](const GameObject* o, auto&& hint) {
        for (std::size_t i = 0; i < o->retireParts_; ++i)
            hint(*o->components_[i]);
    };
    while (registry.heldFront < held.size() && registry.freeSlots.size() - start < ids) {
        const std::size_t i = registry.heldFront;
        const std::size_t n = held.size();
        if (i + 12 < n) {
            __builtin_prefetch(&held[i + 12]->transform_);
            __builtin_prefetch(&held[i + 12]->retireHeld_);
        }
        if (i + 8 < n) {
            __builtin_prefetch(held[i + 8]->components_.data());
            __builtin_prefetch(&held[i + 8]->transform_->firstChild_);
        }
        if (i + 6 < n) {
            parts(held[i + 6], [](const Component& c) { __builtin_prefetch(&c.id_, 1); });
            if (const Transform* child = held[i + 6]->transform_->firstChild_)
                __builtin_prefetch(&child->owner_);
        }
        if (i + 4 < n) {
            parts(held[i + 4], [](const Component& c) { PrefetchSlot(c.GetInstanceId()); });
            PrefetchSlot(held[i + 4]->GetInstanceId());
            if (const GameObject* child = first(held[i + 4])) {
                __builtin_prefetch(&child->transform_);
                __builtin_prefetch(&child->retireHeld_, 1);
            }
        }
        if (i + 3 < n)
            if (const GameObject* child = first(held[i + 3]))
                __builtin_prefetch(child->components_.data());
        if (i + 2 < n)
            if (const GameObject* child = first(held[i + 2]))
                parts(child, [](const Component& c) { __builtin_prefetch(&c.id_, 1); });
        if (i + 1 < n)
            if (const GameObject* child = first(held[i + 1])) {
                parts(child, [](const Component& c) { PrefetchSlot(c.GetInstanceId()); });
                PrefetchSlot(child->GetInstanceId());
            }
        GameObject* root = held[i];
        ++registry.heldFront;
        RetireHierarchy(*root, registry.freeSlots);
    }
    registry.Settle();
}

void Object::RetireAllHeld() {
    RetireSomeHeld(std::size_t(-1));
}

}  // namespace platform
