/*
 * Stores each placement relative to its parent and works out world values by walking the parent
 * links on demand. While a transform belongs to a run, the run's slot holds its placement too, and
 * Pull and Push copy between that slot and the local fields. World setters therefore call Fresh
 * before they read or write, convert through the parent, and end with Changed. Siblings form an
 * intrusive list that SetParent edits through Unlink and AppendChild.
 */
#include "platform/scene/Transform.h"

#include <algorithm>

#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/TransformRun.h"

namespace platform {
namespace {
// A zero divisor gives 0 on that axis instead of infinity: (6, 4, 5) by (2, 0, 1) is (3, 0, 5).
Vector3 Divided(const Vector3& a, const Vector3& b) {
    auto safe = [](float n, float d) { return d != 0.0f ? n / d : 0.0f; };
    return {safe(a.x, b.x), safe(a.y, b.y), safe(a.z, b.z)};
}
}  // namespace

// The comma expression refreshes the source before its first field is read, so localPosition_ must
// stay declared ahead of the rotation and scale.
Transform::Transform(const Transform& other)
    : ComponentOf<Transform>(other),
      localPosition_((other.Fresh(), other.localPosition_)),
      localRotation_(other.localRotation_),
      localScale_(other.localScale_) {}

Transform::~Transform() {
    if (run_) run_->Forget(runIndex_);
}

// Needs a non-null run_, as does Push.
void Transform::Pull() const {
    const Placement p = run_->Get(runIndex_);
    localPosition_ = p.position;
    localRotation_ = p.rotation;
    localScale_ = p.scale;
}

void Transform::Push() {
    run_->Set(runIndex_, {localPosition_, localRotation_, localScale_});
}

void Transform::Relist() {
    if (!movesEveryFrame_ || listed_ || !scene_ || gameObject().IsDestroyed()) return;
    listed_ = true;
    queued_ = true;
    scene_->everyStep_.push_back(this);
}

// Each level applies scale, then rotation, then translation. With scale 2 and position (5, 0, 0),
// local (1, 0, 0) becomes (7, 0, 0).
Vector3 Transform::TransformPoint(const Vector3& local) const {
    Fresh();
    Vector3 p = local;
    for (const Transform* t = this; t; t = t->parent_) {
        if (!IsUnit(t->localScale_)) p = Scaled(t->localScale_, p);
        if (!IsIdentity(t->localRotation_)) p = t->localRotation_ * p;
        p += t->localPosition_;
    }
    return p;
}

Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
    Fresh();
    // The recursion undoes the outermost ancestor first, then this level in reverse order: x = 7
    // goes to 2, then 1.
    Vector3 p = (parent_ ? parent_->InverseTransformPoint(world) : world) - localPosition_;
    if (!IsIdentity(localRotation_)) p = localRotation_.Inverse() * p;
    return IsUnit(localScale_) ? p : Divided(p, localScale_);
}

Vector3 Transform::Position() const {
    Fresh();
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

Quaternion Transform::Rotation() const {
    Fresh();
    if (!parent_) return localRotation_;
    const Quaternion above = parent_->Rotation();
    return IsIdentity(above) ? localRotation_ : above * localRotation_;
}

// Multiplies scales axis by axis and ignores rotations between levels.
Vector3 Transform::LossyScale() const {
    Fresh();
    Vector3 scale = localScale_;
    for (const Transform* t = parent_; t; t = t->parent_)
        if (!IsUnit(t->localScale_)) scale = Scaled(t->localScale_, scale);
    return scale;
}

void Transform::Queue() {
    if (run_) {
        run_->stale_.push_back(runIndex_);
        return;
    }
    // Keeps a transform from entering moved_ twice. Without a scene the flag stays false, so a
    // later call can still queue it.
    if (queued_) return;
    if (Scene* scene = scene_) {
        queued_ = true;
        scene->moved_.push_back(this);
    }
}

void Transform::SetMovesEveryFrame() {
    if (movesEveryFrame_) return;
    Scene* scene = scene_;
    // Without a scene the request is not remembered; the caller must repeat it later.
    if (!scene) return;
    movesEveryFrame_ = true;
    if (run_) return;  // its run places it
    listed_ = true;
    queued_ = true;
    scene->everyStep_.push_back(this);
}

void Transform::SetPosition(const Vector3& world) {
    Fresh();
    localPosition_ = parent_ ? parent_->InverseTransformPoint(world) : world;
    Changed();
}

void Transform::SetRotation(const Quaternion& world) {
    Fresh();
    if (!parent_) {
        localRotation_ = world;
    } else {
        const Quaternion above = parent_->Rotation();
        // Solves above * local = world for local, then normalizes to limit rounding drift.
        localRotation_ = IsIdentity(above) ? world : (above.Inverse() * world).Normalized();
    }
    Changed();
}

void Transform::SetPositionAndRotation(const Vector3& position, const Quaternion& rotation) {
    SetPosition(position);
    SetRotation(rotation);
}

Transform& Transform::Root() {
    Transform* t = this;
    while (t->parent_)
        t = t->parent_;
    return *t;
}

// A transform counts as its own child, which also lets SetParent refuse itself as parent.
bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &ancestor) return true;
    return false;
}

void Transform::AppendChild(Transform& child) {
    // Held ids are retired along the hierarchy as it was destroyed (see Object::RetireLater).
    if (gameObject().retireHeld_ || child.gameObject().retireHeld_) Object::RetireAllHeld();
    // A parent's placement must be its own: its children's world queries read it directly.
    if (run_) run_->Leave(runIndex_);
    // The first child's prevSibling_ points to the last child, so appending needs no walk. The
    // caller sets child.parent_.
    if (!firstChild_) {
        firstChild_ = &child;
        child.prevSibling_ = &child;
    } else {
        Transform* last = firstChild_->prevSibling_;
        last->nextSibling_ = &child;
        child.prevSibling_ = last;
        firstChild_->prevSibling_ = &child;
    }
    child.nextSibling_ = nullptr;
}

void Transform::RemoveChild(Transform& child) {
    Transform* next = child.nextSibling_;
    uint64_t touched = 0;
    if (&child == firstChild_) {
        firstChild_ = next;
        if (next) {
            next->prevSibling_ = child.prevSibling_;  // still the last one
            touched = 1;
        }
    } else {
        // When the last child goes, next is null and the first child's prevSibling_ takes the new
        // last one.
        child.prevSibling_->nextSibling_ = next;
        (next ? next : firstChild_)->prevSibling_ = child.prevSibling_;
        touched = 2;
    }
    child.prevSibling_ = child.nextSibling_ = nullptr;
    if (scene_) scene_->siblingsTouched_ += touched;
}

void Transform::Unlink() {
    if (!parent_) return;
    if (gameObject().retireHeld_) Object::RetireAllHeld();
    Detach();
}

void Transform::Detach() {
    if (!parent_) return;
    // Must run before parent_ is cleared, since the walk starts there.
    for (Transform* t = parent_; t; t = t->parent_)
        ++t->gameObject().descendantLosses_;
    parent_->RemoveChild(*this);
    parent_ = nullptr;
}

bool Transform::SetParent(Transform* parent, bool keepWorldPlacement) {
    if (parent == parent_) return true;
    if (parent && parent->IsChildOf(*this)) return false;
    if (parent && parent->gameObject().GetScene() != gameObject().GetScene()) return false;
    if (run_) run_->Leave(runIndex_);
    // World values are read while the old parent is still linked; the setters below convert them
    // through the new one.
    const Vector3 position = Position();
    const Quaternion rotation = Rotation();
    const Vector3 scale = LossyScale();
    Unlink();
    parent_ = parent;
    if (parent_) parent_->AppendChild(*this);
    if (keepWorldPlacement) {
        SetPosition(position);
        SetRotation(rotation);
        // World scale 6 under a parent of scale 2 gives local 3.
        localScale_ = parent_ ? Divided(scale, parent_->LossyScale()) : scale;
    }
    Changed();
    gameObject().HierarchyChanged();
    return true;
}

}  // namespace platform
