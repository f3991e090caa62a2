#pragma once

#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/scene/Object.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Routine.h"
#include "platform/scene/RoutineScheduler.h"

namespace platform {

class Engine;
class GameObject;
class Input;
class Random;
class Scene;
class Transform;
class TriggerVolume;
struct Time;

/// Which callbacks a component type overrides; the scene only walks the components that
/// listen, so a segment that never ticks costs nothing per frame.
enum CallbackBits : uint8_t {
    kFrameTickBit = 1 << 0,
    kLateTickBit = 1 << 1,
    kContactBeginBit = 1 << 2,
    kContactStayBit = 1 << 3,
    kContactEndBit = 1 << 4,
    kContactBit = kContactBeginBit | kContactStayBit | kContactEndBit,
    /// Overrides BeforeFirstFrame: without it and without ticks, a component has nothing to
    /// do at the start point and is started when it becomes live (a copy of a template makes
    /// thousands of transforms, volumes and pictures at once).
    kStartBit = 1 << 5,
    /// Overrides Created: the others are created without a call (a copy of a field of food
    /// creates tens of thousands of parts with nothing to do there).
    kCreatedBit = 1 << 6,
};

/// Base of every component. A component belongs to exactly one game object, which owns it.
///
/// Callbacks, in the order the engine makes them (see Engine::RunFrame for the whole frame):
/// - `Created()`: when its object is created, or, for an object saved inactive, when it first
///   becomes live (it and all its parents active). All objects of a loaded scene are created
///   before any of them gets its first frame.
/// - `BeforeFirstFrame()`: once, at the first start point after it became live.
/// - `FrameTick()`: every frame while live, after the physics steps.
/// - `LateTick()`: every frame while live, after all frame ticks and routine resumes.
/// - `ContactBegin/Stay/End(other)`: trigger contacts of a volume on the same object.
///
/// Derive from `ComponentOf<YourType>`, which supplies copying for object templates.
class Component : public Object {
  public:
    Component() = default;
    Component(const Component& other);
    ~Component() override = default;

    GameObject& gameObject() const { return *owner_; }
    /// The object's transform (cached: it is looked up for every segment of every snake in
    /// every frame).
    Transform& transform() const { return *transform_; }

    virtual void Created() {}
    virtual void BeforeFirstFrame() {}
    virtual void FrameTick() {}
    virtual void LateTick() {}
    virtual void ContactBegin(TriggerVolume& /*other*/) {}
    virtual void ContactStay(TriggerVolume& /*other*/) {}
    virtual void ContactEnd(TriggerVolume& /*other*/) {}

    /// Starts a stepped routine owned by this component: its first step runs before this call
    /// returns. A routine cannot start on an object that is not live; it ends by itself when
    /// the object is destroyed or made inactive.
    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();

    virtual std::unique_ptr<Component> Clone() const = 0;
    /// A small number for the component's most derived type, the same in every scene, handed
    /// out on first use: the scene finds the type's lists at that index.
    virtual size_t TypeNumber() const = 0;
    /// The class name as the game writes it ("Snake"), for bindings and diagnostics.
    virtual const char* TypeName() const = 0;

    uint8_t Callbacks() const { return callbacks_; }

    bool HeldForRetire() const override;

  protected:
    static size_t NextTypeNumber();

    /// Stops this component's frame ticks (it keeps its place in the tick order) until
    /// `WakeFrameTicks`. For a component whose ticks would only count time that something
    /// else keeps for it: thousands of sleepers cost the frame a byte each, not a call.
    void SleepFrameTicks();
    /// Ticks again from its own place in the order: in this frame if that place is still to
    /// come (woken before the ticks or by an earlier ticker), else from the next frame.
    void WakeFrameTicks();
    /// The same, for a caller that knows the scene the component lives in (a clock that wakes
    /// thousands of sleepers at once): its object is not loaded for it.
    void WakeFrameTicks(Scene& scene);

    // Engine services for the game code; valid while the component is in a scene.
    Scene& GetScene() const;
    Engine& GetEngine() const;
    const Time& GetTime() const;
    Input& GetInput() const;
    Random& GetRandom() const;

  private:
    friend class GameObject;
    friend class Object;
    friend class Scene;
    friend class RoutineScheduler;

    // Every part of every object carries these, and a new scene writes tens of thousands of
    // parts into fresh memory in its first frame: they are kept to 32 bytes past the base.
    GameObject* owner_ = nullptr;
    Transform* transform_ = nullptr;
    /// The routines it has started that still run; made by its first routine (few parts
    /// ever start one).
    std::unique_ptr<std::vector<RoutineId>> routines_;
    /// Place in the scene's list of frame tickers, once it has one.
    uint32_t tickSlot_ = UINT32_MAX;
    uint8_t callbacks_ = 0;
    bool created_ : 1 = false;
    bool started_ : 1 = false;
    bool queuedForStart_ : 1 = false;
    bool ticksAsleep_ : 1 = false;
};

/// Supplies `Clone` (a copy of every field; references inside a template are re-pointed by
/// the copy) and the callback mask of `Derived`.
template <typename Derived>
class ComponentOf : public Component {
  public:
    std::unique_ptr<Component> Clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
    size_t TypeNumber() const override { return Number(); }
    /// The number of `Derived` itself.
    static size_t Number() {
        static const size_t number = NextTypeNumber();
        return number;
    }
};

/// The callbacks `T` overrides, found at compile time.
template <typename T>
constexpr uint8_t CallbackMaskOf() {
    uint8_t mask = 0;
    if constexpr (!std::is_same_v<decltype(&T::FrameTick), decltype(&Component::FrameTick)>)
        mask |= kFrameTickBit;
    if constexpr (!std::is_same_v<decltype(&T::LateTick), decltype(&Component::LateTick)>)
        mask |= kLateTickBit;
    // Each phase on its own: a continuing contact is only made and handed out where some side
    // handles it (food reacts to the first touch of a passing segment, never to its stay).
    if constexpr (!std::is_same_v<decltype(&T::ContactBegin), decltype(&Component::ContactBegin)>)
        mask |= kContactBeginBit;
    if constexpr (!std::is_same_v<decltype(&T::ContactStay), decltype(&Component::ContactStay)>)
        mask |= kContactStayBit;
    if constexpr (!std::is_same_v<decltype(&T::ContactEnd), decltype(&Component::ContactEnd)>)
        mask |= kContactEndBit;
    if constexpr (!std::is_same_v<decltype(&T::BeforeFirstFrame),
                                  decltype(&Component::BeforeFirstFrame)>)
        mask |= kStartBit;
    if constexpr (!std::is_same_v<decltype(&T::Created), decltype(&Component::Created)>)
        mask |= kCreatedBit;
    return mask;
}

}  // namespace platform
