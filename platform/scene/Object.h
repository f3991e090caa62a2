#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/memory/LargeVector.h"
#include "platform/scene/InstanceId.h"

namespace platform {

class GameObject;

/// Base of everything a reference can point at: game objects and components.
///
/// Every object holds a slot in one process-wide registry. Destroying an object in the scene
/// retires its slot at once, so every `Ref` to it reads empty from that moment on, although the
/// memory itself lives until the scene sweeps it at the end of the frame. Copying an object
/// (as object templates do) gives the copy a slot of its own.
class Object {
  public:
    Object();
    Object(const Object&);
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    // Engine objects live in the object pool (see ObjectPool.h). Every class derived from
    // Object inherits these, and the sized delete gets the size of the most derived class
    // because the destructor is virtual.
    static void* operator new(std::size_t bytes);
    static void operator delete(void* memory, std::size_t bytes) noexcept;

    InstanceId GetInstanceId() const { return {id_.index & ~kRetired, id_.generation}; }
    /// False once the object has been destroyed (and for ever after).
    bool IsAlive() const;

    /// Looks an id up: the object, or nullptr when it was destroyed or never existed.
    static Object* Resolve(InstanceId id);
    /// A memory hint: the registry slot of `id` is about to be read or retired (the slots of
    /// a big scene are scattered over megabytes, and a scene's teardown visits all of them).
    static void PrefetchSlot(InstanceId id);

    /// True while this object belongs to a destroyed hierarchy whose ids are held for a later
    /// retirement (see RetireLater): its slot still names it, but it resolves to nothing.
    virtual bool HeldForRetire() const { return false; }

  protected:
    /// Retires the registry slot: references read empty from now on. Idempotent.
    void RetireId();

  private:
    friend class GameObject;
    friend class Scene;
    friend class Transform;

    // A frame in which a whole field of food ages out destroys a million objects, and the
    // slot of each is found only through the object itself, scattered over the pool: the
    // retirement of a destroyed hierarchy's ids can wait. Its slots then go on naming its
    // objects, which resolve to nothing as they are marked destroyed, and the ids are retired
    // a share a frame from the oldest hierarchy on, before its memory is released. The free
    // list comes out exactly as if each had been retired at once: an id taken meanwhile is
    // the last one retired, found by retiring the newest held hierarchy first.
    /// Whether a hierarchy destroyed now may be held: nothing was retired or taken since the
    /// held ones, which keeps the order of the free list.
    static bool CanRetireLater();
    /// Holds the ids of `root` and its descendants (each marked destroyed, with the number of
    /// its components to retire) for a later retirement, in the order a destruction retires them.
    static void RetireLater(GameObject& root);
    /// Retires held ids, the oldest hierarchy first, until about `ids` have been retired.
    static void RetireSomeHeld(std::size_t ids);
    /// Retires every held id.
    static void RetireAllHeld();
    /// A scene load holds the ids of the scene it tears down: `ids`, each of an object
    /// destroyed and marked as held (or of one of its held components), in the order they
    /// would have been retired at once (each object's held components, then the object). A
    /// new object takes the last of them, retired as it is taken; the rest are retired over
    /// later sweeps by id alone, without a look at their objects, which stay marked as held
    /// until their memory goes. The list lives on in the caller's memory until its ids are
    /// retired, and is older than anything held after it; nothing may be held when it begins.
    static void HoldTornDown(const InstanceId* ids, std::size_t count);
    static bool HoldsTornDown();
    /// Ids in use (held ones among them): at least as many as a teardown lists.
    static std::size_t IdsInUse();
    /// Retires ids of the held torn-down list (only), the oldest first, up to `ids`.
    static void RetireSomeTornDown(std::size_t ids);
    static bool HoldsRetires();
    /// A slot for a new object (retiring the newest held hierarchy first when its last id is
    /// the one to take).
    static InstanceId Take(Object* object);
    void RetireInto(StreamVector<uint32_t>& into);
    static void RetireHierarchy(GameObject& object, StreamVector<uint32_t>& into);
    /// The ids of one held object without its children: its held components', then its own.
    static void RetireOne(GameObject& object, StreamVector<uint32_t>& into);
    /// Set in the id's index once its slot is retired: the object itself knows it is gone,
    /// without a look at its slot (which lies anywhere in a table of megabytes).
    static constexpr uint32_t kRetired = 1u << 31;
    /// Its slot is retired (an object whose ids are held is not, yet).
    bool IsRetired() const { return (id_.index & kRetired) != 0; }
    InstanceId id_;
};

}  // namespace platform
