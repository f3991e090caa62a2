#pragma once

#include <cstdio>
#include <cstdlib>
#include <type_traits>

#include "platform/scene/Object.h"

namespace platform {

/// A plain, non-owning reference from one engine object to another (a component field set in
/// the scene, a class-wide instance slot). It holds the target's id, not its address, so a
/// reference to a destroyed object reads as empty instead of dangling.
///
/// When an object template is copied, references between objects of that template are
/// re-pointed at the matching objects of the copy (see `CloneScope`).
class RefBase {
  public:
    RefBase() = default;
    explicit RefBase(InstanceId id) : id_(id) {}
    RefBase(const RefBase& other);
    RefBase& operator=(const RefBase& other) = default;

    InstanceId Id() const { return id_; }
    void Reset() { id_ = {}; }

  protected:
    Object* Resolve() const { return Object::Resolve(id_); }

  private:
    friend class CloneScope;
    InstanceId id_;
};

template <typename T>
class Ref : public RefBase {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : RefBase(target ? target->GetInstanceId() : InstanceId{}) {}
    Ref(T& target) : RefBase(target.GetInstanceId()) {}
    template <typename U, typename = std::enable_if_t<std::is_base_of_v<T, U>>>
    Ref(const Ref<U>& other) : Ref(other.Get()) {}

    /// The target, or nullptr once it has been destroyed.
    T* Get() const {
        // Checked here, not on the class, so that a header can hold a Ref to a declared type.
        static_assert(std::is_base_of_v<Object, T>, "Ref targets engine objects");
        return static_cast<T*>(Resolve());
    }
    explicit operator bool() const { return Get() != nullptr; }

    /// Dereferencing an empty reference stops the program with a message: it is a programming
    /// error, and stopping is safer than touching freed memory.
    T* operator->() const { return &Deref(); }
    T& operator*() const { return Deref(); }

    bool operator==(const Ref& other) const { return Id() == other.Id(); }
    bool Is(const T* target) const { return target && Id() == target->GetInstanceId(); }

  private:
    T& Deref() const {
        T* target = Get();
        if (!target) {
            std::fprintf(stderr, "fatal: dereferenced an empty or destroyed reference\n");
            std::abort();
        }
        return *target;
    }
};

}  // namespace platform
