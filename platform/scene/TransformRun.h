#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/physics/TriggerTypes.h"

namespace platform {

class Scene;
class Transform;
class TriggerWorld;

/// A transform's placement relative to its parent, the three values a transform holds.
struct Placement {
    Vector3 position;
    Quaternion rotation;
    Vector3 scale{1, 1, 1};
};

/// What a run's writer changes of a member at every frame while the member lies on the play
/// plane: its local position's x and z, and the y and w of its turn about +Y. Sixteen bytes,
/// four to a cache line; the rest of the placement (the height, the turn's x and z, the scale)
/// is kept apart, as it seldom changes.
struct alignas(16) PlanePose {
    float x = 0;
    float z = 0;
    float turnY = 0;
    float turnW = 1;
};

/// The placements of a run of transforms, children of one root that move in nearly every frame (a
/// snake's body segments, front to back), kept side by side: their writer steps them in order
/// without loading the transforms (on the play plane, 16 bytes a member), and at each physics step
/// their volumes are handed to the trigger world from it in one call, without loading the
/// transforms, their objects or their volumes either.
///
/// While a transform is a member, the run holds its placement. The transform reads it back
/// whenever asked (any of its getters, world queries included: a copy of 40 bytes, and members
/// are seldom asked) and writes through to it when set, so nothing outside the writer can tell. A
/// member leaves when it is re-parented, gains a child, or is freed; the run lets its members go
/// when it is emptied or destroyed. A member that has left is handed to the physics as any
/// transform that moves every frame.
///
/// Owned by whoever writes it (the snake); single-threaded, like the scene. A copy starts empty.
class TransformRun {
  public:
    TransformRun() = default;
    TransformRun(const TransformRun&) {}
    TransformRun& operator=(const TransformRun&) = delete;
    ~TransformRun();

    /// Makes `members` the run, in this order, as children of `root`. One that cannot be a
    /// member (not a child of `root`, has children, more than one volume, not a transform
    /// that moves every frame, or in a scene other than root's) leaves its slot empty.
    /// Members kept in their slots are not touched. Returns Whole().
    bool Assign(Transform& root, std::span<Transform* const> members) {
        return Assign(root, members.size(), [members](size_t i) { return members[i]; });
    }
    /// The same for members kept in some other list: `member(i)` gives slot i's transform
    /// (called once for each slot from the first that changed), so the caller needs no list of
    /// transforms of its own.
    template <typename MemberAt>
    bool Assign(Transform& root, size_t count, const MemberAt& member) {
        return AssignFrom(
            root, count,
            [](const void* at, size_t i) -> Transform* {
                return (*static_cast<const MemberAt*>(at))(i);
            },
            &member);
    }
    /// Lets every member go, each with its placement.
    void Clear();

    size_t Size() const { return members_.size(); }
    /// Every slot holds the transform it was given (none has left since Assign).
    bool Whole() const { return whole_; }
    Transform* Member(size_t i) const { return members_[i]; }

    /// Slot `i`'s placement, and a new one for it (as its member's transform reads and writes).
    Placement Get(size_t i) const;
    void Set(size_t i, const Placement& p);
    /// The slots' poses, for the run's writer: while OnPlane(), a pose and the height kept with
    /// it are the whole position and turn of its slot, and the writer may change them there.
    PlanePose* Poses() { return poses_.data(); }
    /// Every slot's turn is one about +Y (its x and z exactly +0) and its height a number.
    bool OnPlane() const { return offPlane_ == 0; }
    /// Gives every slot the scale (s, s, s) where its scale differs from s in some axis (as
    /// `!=` tells), and leaves it alone where not: what a writer setting each member's scale
    /// to s on its own would leave, in one step where the scales are alike.
    void KeepScale(float s);

  private:
    friend class Scene;
    friend class Transform;

    /// Where the volumes of one run go, worked out before they are handed over: room that
    /// grows to the longest run, kept by whoever places runs (the scene), one for each thread
    /// that does.
    struct PlaceScratch {
        std::vector<float> x, z, radius;
    };
    /// Hands every member's volume to `world` (the scene's physics step).
    void Place(TriggerWorld& world, PlaceScratch& scratch);
    bool AssignFrom(Transform& root, size_t count, Transform* (*member)(const void*, size_t),
                    const void* at);
    /// Hints that the run will be placed soon, in two stages: `Prefetch` asks for the run
    /// itself, `PrefetchFront` (once the run is at hand) for what placing its first members
    /// reads. Change nothing.
    void Prefetch() const;
    void PrefetchFront() const;
    /// A third stage, once the front is at hand: what the world reads placing the first
    /// members, found through the places kept from the last placing.
    void PrefetchPlaces(const TriggerWorld& world) const;
    /// Member `i` leaves with its placement, and is handed to the physics as before it joined.
    void Leave(uint32_t i);
    /// Member `i` is being freed: its slot empties, nothing of it is touched.
    void Forget(uint32_t i);
    /// Reads member `i`'s volume again (its id, and whether it touches).
    void Refresh(uint32_t i);
    void Register(Scene* scene);

    Transform* root_ = nullptr;
    Scene* scene_ = nullptr;
    /// The rest of a slot's placement: its height, its turn's x and z, and its own scale where
    /// it differs from the run's.
    struct Rest {
        float y = 0;
        float turnX = 0;
        float turnZ = 0;
        Vector3 scale{1, 1, 1};
    };
    static bool OffPlane(const Rest& r);
    /// Slots past `n` are dropped from the counts.
    void Shrink(size_t n);

    std::vector<Transform*> members_;
    std::vector<PlanePose> poses_;
    std::vector<Rest> rest_;
    /// 1 where the slot's scale is its own (in rest_), not (scale_, scale_, scale_).
    std::vector<uint8_t> ownScale_;
    float scale_ = 1;
    size_t ownScales_ = 0;
    /// Slots whose turn is not one about +Y, or whose height is not a number.
    size_t offPlane_ = 0;
    /// Each member's volume as last read: its id (empty until it is created) and whether it
    /// touches, with where the trigger world stored it at the last placing (0 at first: the
    /// world checks it and mends it, and reads ahead from it without looking the ids up), in
    /// one record, so that placing the run reads one array of the run's besides the poses;
    /// and its local radius. A volume's state changes reach the run through the member
    /// (Transform::Queue); its radius is read with it, and is not watched otherwise.
    std::vector<RunVolume> volumes_;
    std::vector<float> radius_;
    /// Members whose volumes must be read again before the next placing.
    std::vector<uint32_t> stale_;
    bool whole_ = false;
    bool allStale_ = false;
};

}  // namespace platform
