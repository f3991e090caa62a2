#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/ObjectPool.h"
#include "platform/scene/Tags.h"
#include "platform/scene/Transform.h"

namespace platform {

class Scene;

/// A named, tagged object of the scene: a transform, a list of components, and a place in a
/// hierarchy. Owned by its scene (or, for the objects of a template, by the template).
///
/// An object is *live* when it and all its parents are active and it has not been destroyed;
/// only live objects tick, run routines, and touch other volumes.
class GameObject final : public Object {
  public:
    using ComponentList =
        std::vector<std::unique_ptr<Component>, object_pool::Allocator<std::unique_ptr<Component>>>;

    explicit GameObject(std::string name = "GameObject");
    /// With room for `components` components, the transform included (a copy of a template
    /// knows how many it will get).
    GameObject(std::string name, size_t components);
    ~GameObject() override;
    GameObject(const GameObject&) = delete;

    std::string name;
    std::string tag = std::string(tags::kUntagged);

    Transform& transform() const { return *transform_; }
    Scene* GetScene() const { return scene_; }

    bool ActiveSelf() const { return activeSelf_; }
    /// It and all its parents are active.
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    bool IsLive() const { return activeInHierarchy_ && !destroyed_ && scene_; }
    bool IsDestroyed() const { return destroyed_; }
    /// Activating an object creates (first time) and later starts the components that become
    /// live; deactivating it ends their routines and switches their volumes off.
    void SetActive(bool active);

    template <typename T, typename... Args>
    T& AddComponent(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& component = *owned;
        owned->callbacks_ = CallbackMaskOf<T>();
        Attach(std::move(owned));
        return component;
    }

    /// First component of type T (or derived from it) on this object; nullptr if none.
    template <typename T>
    T* GetComponent() const {
        if constexpr (std::is_final_v<T> && std::is_base_of_v<ComponentOf<T>, T>) {
            // No type derives from it: the exact type is the only match, found without the
            // walk of the class hierarchy a cast makes for every component it passes. A part
            // of another type number is of another type, told without a comparison of the
            // types' names.
            const size_t number = ComponentOf<T>::Number();
            for (const auto& c : components_) {
                Component& part = *c;
                if (part.TypeNumber() == number && typeid(part) == typeid(T))
                    return static_cast<T*>(&part);
            }
        } else if constexpr (std::is_final_v<T>) {
            for (const auto& c : components_) {
                Component& part = *c;
                if (typeid(part) == typeid(T)) return static_cast<T*>(&part);
            }
        } else {
            for (const auto& c : components_)
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        }
        return nullptr;
    }

    const ComponentList& Components() const { return components_; }
    bool IsPersistent() const { return persistent_; }
    /// Counts how often a descendant left this hierarchy (destroyed or moved to another parent):
    /// a component that keeps plain pointers into its own hierarchy (for speed) knows they are
    /// all still valid while this count is unchanged.
    uint32_t DescendantLosses() const { return descendantLosses_; }
    /// Every callback some component of this object overrides (the union of their masks), so
    /// a contact can pass by an object that listens to none of it without visiting each part.
    uint8_t Callbacks() const { return callbacks_; }

    bool HeldForRetire() const override { return destroyed_ && retireHeld_; }

  private:
    friend class Component;
    friend class Object;
    friend class Scene;
    friend class Template;
    friend class Transform;

    /// The start of a template's copy (see Scene::Instantiate): the name, tag, own activity
    /// and local placement of `source`, and room for as many components as it has.
    struct CopyOf {
        const GameObject& source;
    };
    explicit GameObject(CopyOf copy);
    void MakeTransform(size_t components);

    void Attach(std::unique_ptr<Component> component);
    void HierarchyChanged();
    void RefreshLiveness(bool parentLive);

    Transform* transform_ = nullptr;
    Scene* scene_ = nullptr;  // null for the objects of a template
    ComponentList components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyed_ = false;
    bool persistent_ = false;
    /// The scene's sweep round in which it was destroyed (or last handed to a list since).
    uint32_t sweepRound_ = 0;
    uint32_t descendantLosses_ = 0;
    uint8_t callbacks_ = 0;
    /// Some component of it has started a routine (and may still run it): only then do its
    /// components' lists of routines need a look when it is destroyed or made inactive.
    bool startedRoutines_ = false;
    /// Destroyed, its ids (those of its first `retireParts_` components and its own) held
    /// for a later retirement (see Object::RetireLater).
    bool retireHeld_ = false;
    uint16_t retireParts_ = 0;
    /// Bit i: component i has frame ticks (the last bit stands for its index and all after
    /// it), so that destroying a ticker finds its tickers without loading its other parts.
    uint16_t tickParts_ = 0;
    static constexpr size_t kTickPartBits = 16;
    /// The place of the only component that handles contacts (when `callbacks_` has some
    /// contact bit), or kSeveralHandlers: a volume's contact record is written without a look
    /// at every component (a new scene's volumes get their records in one step).
    uint16_t contactPart_ = 0;
    static constexpr uint16_t kSeveralHandlers = UINT16_MAX;
    /// For component `index`, just joined with these callbacks.
    void NoteCallbacks(size_t index, uint8_t callbacks) {
        if (callbacks & kContactBit)
            contactPart_ = (callbacks_ & kContactBit) || index >= kSeveralHandlers
                               ? kSeveralHandlers
                               : uint16_t(index);
        callbacks_ |= callbacks;
        if (callbacks & kFrameTickBit)
            tickParts_ |= uint16_t(1u << std::min(index, kTickPartBits - 1));
    }
};

}  // namespace platform
