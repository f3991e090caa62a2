#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/scene/InstanceId.h"

namespace platform {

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
    bool IsAlive() const { return !(id_.index & kRetired); }

    /// Looks an id up: the object, or nullptr when it was destroyed or never existed.
    static Object* Resolve(InstanceId id);
    /// A memory hint: the registry slot of `id` is about to be read or retired (the slots of
    /// a big scene are scattered over megabytes, and a scene's teardown visits all of them).
    static void PrefetchSlot(InstanceId id);

  protected:
    /// Retires the registry slot: references read empty from now on. Idempotent.
    void RetireId();

  private:
    friend class Scene;
    /// Set in the id's index once its slot is retired: the object itself knows it is gone,
    /// without a look at its slot (which lies anywhere in a table of megabytes).
    static constexpr uint32_t kRetired = 1u << 31;
    InstanceId id_;
};

}  // namespace platform
