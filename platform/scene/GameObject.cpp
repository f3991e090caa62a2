#include "platform/scene/GameObject.h"

#include <cassert>

#include "platform/scene/Scene.h"

namespace platform {

GameObject::GameObject(std::string name) : GameObject(std::move(name), 1) {}

GameObject::GameObject(std::string name, size_t components) : name(std::move(name)) {
    MakeTransform(components);
}

GameObject::GameObject(CopyOf copy)
    : name(copy.source.name), tag(copy.source.tag), activeSelf_(copy.source.activeSelf_) {
    // Only room is made for the source's other components; they are not copied here.
    MakeTransform(copy.source.components_.size());
    const Transform& from = copy.source.transform();
    transform_->localPosition_ = from.localPosition_;
    transform_->localRotation_ = from.localRotation_;
    transform_->localScale_ = from.localScale_;
}

void GameObject::MakeTransform(size_t components) {
    components_.reserve(components);
    // Every field has its initialiser: the object is not zeroed first (a copy of a field of
    // food makes tens of thousands of transforms in fresh memory).
    std::unique_ptr<Transform> transform(new Transform);
    transform->owner_ = this;
    transform_ = transform.get();
    transform->transform_ = transform_;
    components_.push_back(std::move(transform));
}

GameObject::~GameObject() {
    // Held ids are retired before the memory goes (see Scene::ReleaseDestroyed). A load's
    // torn-down object is still marked as held then, its ids having been retired by id (see
    // Object::HoldTornDown): they are marked retired here, so that none is retired again.
    if (retireHeld_) {
        for (size_t i = 0; i < retireParts_ && i < components_.size(); ++i)
            components_[i]->id_.index |= kRetired;
        id_.index |= kRetired;
        retireHeld_ = false;
    }
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    component->owner_ = this;
    component->transform_ = transform_;
    Component& ref = *component;
    NoteCallbacks(components_.size(), ref.callbacks_);
    components_.push_back(std::move(component));
    if (!scene_ || destroyed_) return;
    // The contacts of its volumes go to it from now on (its Created() may already touch).
    if ((ref.callbacks_ & kContactBit) && transform_->volumes_) scene_->ContactsChanged(*this);
    scene_->ComponentAttached(ref);
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active || destroyed_) return;
    activeSelf_ = active;
    HierarchyChanged();
}

void GameObject::HierarchyChanged() {
    Transform* parent = transform_->Parent();
    // A root counts as having a live parent.
    RefreshLiveness(parent ? parent->gameObject().ActiveInHierarchy() : true);
    if (scene_) scene_->CreateAndQueue();
}

void GameObject::RefreshLiveness(bool parentLive) {
    const bool live = activeSelf_ && parentLive;
    // An inactive child under a parent being switched off stays false, so its whole subtree is
    // skipped.
    if (live == activeInHierarchy_) return;  // the children depend only on this object's state
    activeInHierarchy_ = live;
    if (scene_ && !destroyed_) scene_->LivenessChanged(*this, live);
    for (Transform* child : transform_->Children())
        child->gameObject().RefreshLiveness(activeInHierarchy_);
}

}  // namespace platform
