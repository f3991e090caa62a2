#pragma once

#include <vector>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/scene/Component.h"

namespace platform {

class Scene;
class TransformRun;
class TriggerVolume;

/// The children of a transform in the order they joined, linked through the children
/// themselves, so that a child leaves its parent in constant time however many siblings it
/// has (the food manager holds hundreds of thousands). A range over `Transform*`.
class ChildRange {
  public:
    class Iterator {
      public:
        explicit Iterator(Transform* at) : at_(at) {}
        Transform* operator*() const { return at_; }
        Iterator& operator++();
        bool operator==(const Iterator&) const = default;

      private:
        Transform* at_;
    };
    explicit ChildRange(Transform* first) : first_(first) {}
    Iterator begin() const { return Iterator(first_); }
    Iterator end() const { return Iterator(nullptr); }
    bool empty() const { return first_ == nullptr; }

  private:
    Transform* first_;
};

/// Placement of a game object: position, orientation and scale relative to its parent (or to
/// the world for a root), and its place in the hierarchy. Every game object has exactly one,
/// created with it. World values are computed through the parents on request; the forward
/// axis is local +Z, up is +Y.
///
/// A transform may have its placement held by a TransformRun (a snake's body segment): it then
/// reads it from there when asked and writes through to it, the same values either way.
class Transform final : public ComponentOf<Transform> {
  public:
    Transform() = default;
    Transform(const Transform& other);
    ~Transform() override;

    const char* TypeName() const override { return "Transform"; }

    const Vector3& LocalPosition() const {
        Fresh();
        return localPosition_;
    }
    const Quaternion& LocalRotation() const {
        Fresh();
        return localRotation_;
    }
    const Vector3& LocalScale() const {
        Fresh();
        return localScale_;
    }
    void SetLocalPosition(const Vector3& p) {
        Fresh();
        localPosition_ = p;
        Changed();
    }
    void SetLocalRotation(const Quaternion& q) {
        Fresh();
        localRotation_ = q;
        Changed();
    }
    void SetLocalScale(const Vector3& s) {
        Fresh();
        localScale_ = s;
        Changed();
    }
    Vector3 Position() const;
    Quaternion Rotation() const;
    /// World scale as the product of the local scales up the chain (rotation is not folded in:
    /// the game only uses uniform scales).
    Vector3 LossyScale() const;
    /// Position() and LossyScale() in one walk up the parents (inline: the physics asks it
    /// of every moved volume at every step).
    [[gnu::always_inline]] void WorldPositionAndScale(Vector3& position, Vector3& scale) const {
        Fresh();
        position = localPosition_;
        scale = localScale_;
        ToWorld(parent_, position, scale);
    }
    /// A local position and scale under `parent` (none: a root), in the world: the walk of
    /// WorldPositionAndScale, for placements held elsewhere.
    [[gnu::always_inline]] static void ToWorld(const Transform* parent, Vector3& position,
                                               Vector3& scale) {
        // A transform with children never has its placement held by a run, so the parents'
        // own values are current.
        for (const Transform* t = parent; t; t = t->parent_) {
            if (!IsUnit(t->localScale_)) {
                position = Scaled(t->localScale_, position);
                scale = Scaled(t->localScale_, scale);
            }
            if (!IsIdentity(t->localRotation_)) position = t->localRotation_ * position;
            position += t->localPosition_;
        }
    }
    /// For a transform that moves in nearly every frame (a snake's segment): its volumes, and
    /// those below it, are handed to the physics world at every step, and its moves are no
    /// longer tracked one by one. The step costs it the same as one move; each move costs
    /// nothing more. It holds for the transform's life.
    void SetMovesEveryFrame();
    void SetPosition(const Vector3& world);
    void SetRotation(const Quaternion& world);
    void SetPositionAndRotation(const Vector3& position, const Quaternion& rotation);

    Vector3 Forward() const { return Rotation() * Vector3::Forward(); }
    Vector3 Up() const { return Rotation() * Vector3::Up(); }
    Vector3 Right() const { return Rotation() * Vector3::Right(); }
    /// Point given in this transform's local space, in world space.
    Vector3 TransformPoint(const Vector3& local) const;
    Vector3 InverseTransformPoint(const Vector3& world) const;

    Transform* Parent() const { return parent_; }
    /// The top of this hierarchy (itself for a root).
    Transform& Root();
    /// The children in the order they joined. A child that leaves during the walk must not be
    /// the one the walk stands on.
    ChildRange Children() const { return ChildRange(firstChild_); }
    /// Re-parents, keeping the world position, orientation and scale unless told otherwise.
    /// nullptr makes this a root. A parent inside this object's own subtree is refused.
    bool SetParent(Transform* parent, bool keepWorldPlacement = true);
    bool IsChildOf(const Transform& ancestor) const;

  private:
    friend class ChildRange;
    friend class Object;
    friend class Scene;
    friend class GameObject;
    friend class Template;
    friend class TriggerVolume;
    friend class TransformRun;
    void Unlink();
    /// Unlink for an object none of whose ids are held (one not destroyed).
    void Detach();
    /// Joins `child` (which has no parent yet) as the last child.
    void AppendChild(Transform& child);
    /// Takes `child` out of the children; its parent link stays for the caller to change.
    void RemoveChild(Transform& child);
    /// Forgets every child link without touching the children (their objects go together).
    void DropChildLinks() { firstChild_ = prevSibling_ = nextSibling_ = nullptr; }
    /// A placement change reaches the physics only through here: a transform that carries a
    /// volume, or may have descendants that do, joins the scene's list of moved transforms
    /// once until the next physics step. Everything else moves for free.
    void Changed() {
        if (run_) {
            Push();
            return;
        }
        if (!queued_ && (volumes_ || firstChild_)) Queue();
    }
    /// Joins the list once; later calls until the step do nothing. A run's member has its
    /// volume read again by the run instead.
    void Queue();
    /// A run's member reads its placement back from the run.
    void Fresh() const {
        if (run_) [[unlikely]]
            Pull();
    }
    void Pull() const;
    /// A run's member writes its placement through to the run.
    void Push();
    /// Back on the scene's every-step list, where one that moves every frame belongs once it
    /// has left its run.
    void Relist();

    // Most objects are neither turned nor scaled relative to their parent (a snake's root, the
    // food manager); skipping the identity saves most of the cost of every world query.
    static bool IsIdentity(const Quaternion& q) { return q.x == 0 && q.y == 0 && q.z == 0; }
    static bool IsUnit(const Vector3& s) { return s.x == 1 && s.y == 1 && s.z == 1; }
    static Vector3 Scaled(const Vector3& a, const Vector3& b) {
        return {a.x * b.x, a.y * b.y, a.z * b.z};
    }

    // Mutable: a run's member reads them back from the run in its getters.
    mutable Vector3 localPosition_{};
    mutable Quaternion localRotation_{};
    mutable Vector3 localScale_{1, 1, 1};
    Transform* parent_ = nullptr;  // non-owning: the scene owns every object
    /// On the scene's list of moved transforms; always set for one that moves every frame, so
    /// that its changes stop at the inline test.
    bool queued_ = false;
    bool movesEveryFrame_ = false;
    /// On the scene's every-step list: one that moves every frame, until a run places it.
    bool listed_ = false;
    /// The member's slot in `run_`.
    uint32_t runIndex_ = 0;
    /// The run that holds this transform's placement, or null (non-owning; each unlinks the
    /// other when it goes).
    TransformRun* run_ = nullptr;
    /// The object's scene, kept here too so that a move can be queued without loading the
    /// game object (null for the objects of a template).
    Scene* scene_ = nullptr;
    /// The volumes on this object, linked through `TriggerVolume::nextOnObject_`.
    TriggerVolume* volumes_ = nullptr;
    /// The first child; the siblings are linked through `nextSibling_` (null after the last),
    /// and `prevSibling_` of the first child names the last one, so appending is constant time.
    Transform* firstChild_ = nullptr;
    Transform* prevSibling_ = nullptr;
    Transform* nextSibling_ = nullptr;
};

inline ChildRange::Iterator& ChildRange::Iterator::operator++() {
    at_ = at_->nextSibling_;
    return *this;
}

}  // namespace platform
