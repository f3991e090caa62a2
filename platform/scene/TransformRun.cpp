#include "platform/scene/TransformRun.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/TriggerWorld.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"
#include "platform/scene/TriggerVolume.h"

namespace platform {

TransformRun::~TransformRun() {
    Clear();
    if (scene_) std::erase(scene_->runs_, this);
}

void TransformRun::Register(Scene* scene) {
    if (scene_ == scene) return;
    if (scene_) std::erase(scene_->runs_, this);
    scene_ = scene;
    if (scene_) scene_->runs_.push_back(this);
}

bool TransformRun::Assign(Transform& root, std::span<Transform* const> members) {
    if (&root != root_) Clear();
    root_ = &root;
    Register(root.scene_);
    const size_t n = members.size();
    // A run that only grew or lost its tail keeps the slots in front untouched.
    size_t kept = 0;
    while (kept < n && kept < members_.size() && members_[kept] && members_[kept] == members[kept])
        ++kept;
    for (size_t i = kept; i < members_.size(); ++i)
        if (members_[i]) Leave(uint32_t(i));
    members_.resize(n);
    placements_.resize(n);
    ids_.resize(n);
    on_.resize(n);
    radius_.resize(n);
    std::erase_if(stale_, [n](uint32_t i) { return i >= n; });
    whole_ = true;
    for (size_t i = kept; i < n; ++i) {
        Transform* t = members[i];
        members_[i] = nullptr;
        ids_[i] = {};
        on_[i] = 0;
        const bool joins = t && t->parent_ == &root && !t->firstChild_ && t->movesEveryFrame_ &&
                           t->scene_ && t->scene_ == root.scene_ &&
                           !t->gameObject().IsDestroyed() &&
                           (!t->volumes_ || !t->volumes_->nextOnObject_);
        if (!joins) {
            whole_ = false;
            continue;
        }
        if (t->run_) t->run_->Leave(t->runIndex_);
        placements_[i] = {t->localPosition_, t->localRotation_, t->localScale_};
        t->run_ = this;
        t->runIndex_ = uint32_t(i);
        members_[i] = t;
        Refresh(uint32_t(i));
    }
    return whole_;
}

void TransformRun::Clear() {
    for (size_t i = 0; i < members_.size(); ++i)
        if (members_[i]) Leave(uint32_t(i));
    members_.clear();
    placements_.clear();
    ids_.clear();
    on_.clear();
    radius_.clear();
    stale_.clear();
    whole_ = false;
}

void TransformRun::Leave(uint32_t i) {
    Transform& t = *members_[i];
    t.Pull();
    t.run_ = nullptr;
    Forget(i);
    t.Relist();
}

void TransformRun::Forget(uint32_t i) {
    members_[i] = nullptr;
    ids_[i] = {};
    on_[i] = 0;
    whole_ = false;
}

void TransformRun::Refresh(uint32_t i) {
    const Transform* t = members_[i];
    const TriggerVolume* volume = t ? t->volumes_ : nullptr;
    if (!volume) {
        ids_[i] = {};
        on_[i] = 0;
        return;
    }
    // A second volume (added since it joined) is more than the run places: the member leaves.
    if (volume->nextOnObject_) {
        Leave(i);
        return;
    }
    // A volume not yet created (added since it joined) is created on the every-step list,
    // which then hands the member back.
    if (!volume->volumeId_) members_[i]->Relist();
    // As the scene's sync of one volume reads it.
    ids_[i] = volume->volumeId_;
    on_[i] = volume->enabled_ && volume->gameObject().IsLive() ? 1 : 0;
    radius_[i] = volume->radius;
}

// How many members ahead placing asks for a member's placement: the runs are short and apart
// from each other, so the core's own prefetch barely gets going on one before it ends.
constexpr size_t kPlacementsAhead = 16;

void TransformRun::Prefetch() const {
    const char* run = reinterpret_cast<const char*>(this);
    for (size_t offset = 0; offset < sizeof(TransformRun); offset += 64)
        __builtin_prefetch(run + offset);
}

void TransformRun::PrefetchFront() const {
    if (!root_) return;
    __builtin_prefetch(root_);
    __builtin_prefetch(&root_->localPosition_);
    const size_t n = std::min(placements_.size(), kPlacementsAhead);
    if (n == 0) return;
    const char* front = reinterpret_cast<const char*>(placements_.data());
    for (size_t offset = 0; offset < n * sizeof(Placement); offset += 64)
        __builtin_prefetch(front + offset);
    __builtin_prefetch(radius_.data());
    __builtin_prefetch(ids_.data());
    __builtin_prefetch(on_.data());
}

void TransformRun::Place(TriggerWorld& world) {
    const size_t n = members_.size();
    // A destroyed root's members are destroyed with it, and so are their volumes.
    if (n == 0 || !root_ || root_->gameObject().IsDestroyed()) return;
    for (const uint32_t i : stale_)
        if (i < n) Refresh(i);
    stale_.clear();
    // Where the scene's sync of each volume would put it: through the root, on the play plane.
    static std::vector<float> x, z, radius;
    x.resize(n);
    z.resize(n);
    radius.resize(n);
    const Transform& root = *root_;
    const bool plain = !root.parent_ && Transform::IsUnit(root.localScale_) &&
                       Transform::IsIdentity(root.localRotation_);
    const Vector3 origin = root.localPosition_;
    for (size_t i = 0; i < n; ++i) {
        // A hint only: an address past the end is never read.
        __builtin_prefetch(reinterpret_cast<const void*>(
            reinterpret_cast<uintptr_t>(&placements_[i]) + kPlacementsAhead * sizeof(Placement)));
        const Placement& p = placements_[i];
        Vector3 position = p.position, scale = p.scale;
        if (plain)
            position += origin;
        else
            Transform::ToWorld(&root, position, scale);
        x[i] = position.x;
        z[i] = position.z;
        radius[i] =
            radius_[i] * std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
    }
    constexpr float kPlane = 0.0f;
    world.PlaceRun(ids_.data(), n, on_.data(), x.data(), kPlane, z.data(), radius.data());
}

}  // namespace platform
