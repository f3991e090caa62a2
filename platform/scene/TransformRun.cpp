#include "platform/scene/TransformRun.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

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

bool TransformRun::AssignFrom(Transform& root, size_t n, Transform* (*member)(const void*, size_t),
                              const void* at) {
    if (&root != root_) Clear();
    root_ = &root;
    Register(root.scene_);
    // A run that only grew or lost its tail keeps the slots in front untouched.
    size_t kept = 0;
    Transform* first = nullptr;  // the first slot's new member, once asked
    while (kept < n && kept < members_.size() && members_[kept]) {
        first = member(at, kept);
        if (members_[kept] != first) break;
        ++kept;
        first = nullptr;
    }
    for (size_t i = kept; i < members_.size(); ++i)
        if (members_[i]) Leave(uint32_t(i));
    Shrink(n);
    members_.resize(n);
    poses_.resize(n);
    rest_.resize(n);
    ownScale_.resize(n);
    volumes_.resize(n);
    radius_.resize(n);
    std::erase_if(stale_, [n](uint32_t i) { return i >= n; });
    whole_ = true;
    for (size_t i = kept; i < n; ++i) {
        Transform* t = i == kept && first ? first : member(at, i);
        members_[i] = nullptr;
        volumes_[i].id = {};
        volumes_[i].on = 0;
        const bool joins = t && t->parent_ == &root && !t->firstChild_ && t->movesEveryFrame_ &&
                           t->scene_ && t->scene_ == root.scene_ &&
                           !t->gameObject().IsDestroyed() &&
                           (!t->volumes_ || !t->volumes_->nextOnObject_);
        if (!joins) {
            whole_ = false;
            continue;
        }
        if (t->run_) t->run_->Leave(t->runIndex_);
        Set(i, {t->localPosition_, t->localRotation_, t->localScale_});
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
    poses_.clear();
    rest_.clear();
    ownScale_.clear();
    ownScales_ = 0;
    offPlane_ = 0;
    volumes_.clear();
    radius_.clear();
    stale_.clear();
    whole_ = false;
}

namespace {
// A float's bits (the browser build's library has no std::bit_cast).
uint32_t Bits(float f) {
    uint32_t b;
    std::memcpy(&b, &f, sizeof(b));
    return b;
}
}  // namespace

bool TransformRun::OffPlane(const Rest& r) {
    return Bits(r.turnX) != 0 || Bits(r.turnZ) != 0 || !std::isfinite(r.y);
}

void TransformRun::Shrink(size_t n) {
    for (size_t i = n; i < rest_.size(); ++i) {
        offPlane_ -= OffPlane(rest_[i]) ? 1 : 0;
        ownScales_ -= ownScale_[i];
    }
}

Placement TransformRun::Get(size_t i) const {
    const PlanePose& pose = poses_[i];
    const Rest& rest = rest_[i];
    return {{pose.x, rest.y, pose.z},
            {rest.turnX, pose.turnY, rest.turnZ, pose.turnW},
            ownScale_[i] ? rest.scale : Vector3{scale_, scale_, scale_}};
}

namespace {
bool SameBits(const Vector3& a, float s) {
    return Bits(a.x) == Bits(s) && Bits(a.y) == Bits(s) && Bits(a.z) == Bits(s);
}
}  // namespace

void TransformRun::Set(size_t i, const Placement& p) {
    Rest& rest = rest_[i];
    const bool wasOff = OffPlane(rest);
    poses_[i] = {p.position.x, p.position.z, p.rotation.y, p.rotation.w};
    rest.y = p.position.y;
    rest.turnX = p.rotation.x;
    rest.turnZ = p.rotation.z;
    offPlane_ = offPlane_ - (wasOff ? 1 : 0) + (OffPlane(rest) ? 1 : 0);
    const uint8_t own = SameBits(p.scale, scale_) ? 0 : 1;
    if (own) rest.scale = p.scale;
    ownScales_ = ownScales_ - ownScale_[i] + own;
    ownScale_[i] = own;
}

void TransformRun::KeepScale(float s) {
    // The slots at the run's scale all take s, or all keep theirs; those with their own take s
    // one by one, and are at the run's scale again once their bits match it.
    const float uniform = scale_ != s ? s : scale_;
    if (ownScales_ != 0) {
        for (size_t i = 0; i < ownScale_.size(); ++i) {
            if (!ownScale_[i]) continue;
            Vector3& own = rest_[i].scale;
            if (own.x != s || own.y != s || own.z != s) own = {s, s, s};
            if (SameBits(own, uniform)) {
                ownScale_[i] = 0;
                --ownScales_;
            }
        }
    }
    scale_ = uniform;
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
    volumes_[i].id = {};
    volumes_[i].on = 0;
    whole_ = false;
}

void TransformRun::Refresh(uint32_t i) {
    const Transform* t = members_[i];
    const TriggerVolume* volume = t ? t->volumes_ : nullptr;
    if (!volume) {
        volumes_[i].id = {};
        volumes_[i].on = 0;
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
    volumes_[i].id = volume->volumeId_;
    volumes_[i].on = volume->enabled_ && volume->gameObject().IsLive() ? 1 : 0;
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
    const size_t n = std::min(poses_.size(), kPlacementsAhead);
    if (n == 0) return;
    const char* front = reinterpret_cast<const char*>(poses_.data());
    for (size_t offset = 0; offset < n * sizeof(PlanePose); offset += 64)
        __builtin_prefetch(front + offset);
    __builtin_prefetch(radius_.data());
    const char* volumes = reinterpret_cast<const char*>(volumes_.data());
    for (size_t offset = 0; offset < n * sizeof(RunVolume); offset += 64)
        __builtin_prefetch(volumes + offset);
}

void TransformRun::PrefetchPlaces(const TriggerWorld& world) const {
    world.PrefetchRun(volumes_.data(), std::min(volumes_.size(), kPlacementsAhead));
}

void TransformRun::Place(TriggerWorld& world, PlaceScratch& scratch) {
    const size_t n = members_.size();
    // A destroyed root's members are destroyed with it, and so are their volumes.
    if (n == 0 || !root_ || root_->gameObject().IsDestroyed()) return;
    for (const uint32_t i : stale_)
        if (i < n) Refresh(i);
    stale_.clear();
    // Where the scene's sync of each volume would put it: through the root, on the play plane.
    std::vector<float>& x = scratch.x;
    std::vector<float>& z = scratch.z;
    std::vector<float>& radius = scratch.radius;
    x.resize(n);
    z.resize(n);
    radius.resize(n);
    const Transform& root = *root_;
    const bool plain = !root.parent_ && Transform::IsUnit(root.localScale_) &&
                       Transform::IsIdentity(root.localRotation_);
    const Vector3 origin = root.localPosition_;
    size_t i = 0;
    if (plain) {
        // A member at the run's scale has its volume's radius times that; only the poses are
        // read, and the rest of a member with a scale of its own (one just added, say).
        const float grown = std::fabs(scale_);
#if defined(__SSE2__)
        const __m128 ox = _mm_set1_ps(origin.x), oz = _mm_set1_ps(origin.z);
        const __m128 by = _mm_set1_ps(grown);
        for (; i + 4 <= n; i += 4) {
            // A hint only: an address past the end is never read.
            __builtin_prefetch(reinterpret_cast<const void*>(
                reinterpret_cast<uintptr_t>(&poses_[i]) + kPlacementsAhead * sizeof(PlanePose)));
            // The volumes' records too, four to a line as the poses are: placing reads them next.
            __builtin_prefetch(reinterpret_cast<const void*>(
                reinterpret_cast<uintptr_t>(&volumes_[i]) + kPlacementsAhead * sizeof(RunVolume)));
            const float* f = &poses_[i].x;
            const __m128 p0 = _mm_load_ps(f), p1 = _mm_load_ps(f + 4);
            const __m128 p2 = _mm_load_ps(f + 8), p3 = _mm_load_ps(f + 12);
            const __m128 a = _mm_shuffle_ps(p0, p1, _MM_SHUFFLE(1, 0, 1, 0));
            const __m128 b = _mm_shuffle_ps(p2, p3, _MM_SHUFFLE(1, 0, 1, 0));
            _mm_storeu_ps(&x[i], _mm_add_ps(_mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0)), ox));
            _mm_storeu_ps(&z[i], _mm_add_ps(_mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1)), oz));
            _mm_storeu_ps(&radius[i], _mm_mul_ps(_mm_loadu_ps(&radius_[i]), by));
        }
#endif
        for (; i < n; ++i) {
            x[i] = poses_[i].x + origin.x;
            z[i] = poses_[i].z + origin.z;
            radius[i] = radius_[i] * grown;
        }
        for (size_t k = 0; ownScales_ != 0 && k < n; ++k) {
            if (!ownScale_[k]) continue;
            const Vector3& scale = rest_[k].scale;
            radius[k] =
                radius_[k] * std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
        }
    }
    // Under a turned, scaled or parented root, through it.
    for (; i < n; ++i) {
        const Placement p = Get(i);
        Vector3 position = p.position, scale = p.scale;
        Transform::ToWorld(&root, position, scale);
        x[i] = position.x;
        z[i] = position.z;
        radius[i] =
            radius_[i] * std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
    }
    constexpr float kPlane = 0.0f;
    world.PlaceRun(volumes_.data(), n, x.data(), kPlane, z.data(), radius.data());
}

}  // namespace platform
