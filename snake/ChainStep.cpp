// The body follows the head: one pass from the head towards the tail, once per frame.
#include <cmath>

#include "platform/math/MathUtil.h"
#include "platform/math/Quaternion.h"
#include "platform/scene/Engine.h"
#include "snake/HeadingTurn.h"
#include "snake/Piece.h"
#include "snake/Snake.h"
#include "snake/SnakeHead.h"

namespace game {

using platform::Quaternion;
using platform::Transform;
using platform::Vector3;

namespace {

// How many links ahead of the one being stepped the walk asks for a segment's placement.
constexpr size_t kPrefetchLinks = 8;

// What every link of one chain uses in this frame.
struct ChainFrame {
    const Transform* root;
    float follow;  // MOVlerpTime
    float scale;   // the snake's reference scale
    float reach;   // how far behind the segment in front a segment aims, world units
    float turn;    // the fraction of the turn towards the heading, unclamped as Lerp takes it
};

bool IsTurnAboutUp(const Quaternion& q) {
    return q.x == 0 && q.z == 0;
}

// The forward axis of a turn about +Y, (sin θ, 0, cos θ) from the half-angle components.
Vector3 ForwardOfTurn(const Quaternion& q) {
    return {2 * q.w * q.y, 0, 1 - 2 * q.y * q.y};
}

// A segment's placement (local position to version counter, 52 bytes) can straddle two
// cache lines; ask for both. A hint only: nothing is read.
void PrefetchPlacement(const Transform& t) {
    const char* placement = reinterpret_cast<const char*>(&t.LocalPosition());
    __builtin_prefetch(placement, 1);
    __builtin_prefetch(placement + 51, 1);
}

// Vector3's == allows 1e-5; the scale must be exactly the snake's.
void KeepScale(Transform& t, float s) {
    const Vector3& scale = t.LocalScale();
    if (scale.x != s || scale.y != s || scale.z != s) t.SetLocalScale({s, s, s});
}

// Steps links from `i` on, for as long as a link and the one it follows are children of a
// plain root and its turn is one about +Y: local values only, and the plane turn. Returns
// the first link it left untouched (links.size() when it reached the tail).
//
// Each link waits for the one in front, so the placement just given to that one is kept in
// registers for it instead of being read back from the transform.
size_t StepOnPlane(const std::vector<Snake::Link>& links, size_t i, const ChainFrame& frame) {
    const float t = platform::Clamp01(frame.turn);
    const Transform* ahead = nullptr;
    float aheadX = 0, aheadZ = 0, aheadReachX = 0, aheadReachZ = 0;
    for (; i < links.size(); ++i) {
        // Segments are scattered over memory; ask for one some links ahead while this one
        // is stepped, so the walk does not wait for every load.
        if (i + kPrefetchLinks < links.size())
            PrefetchPlacement(*links[i + kPrefetchLinks].transform);
        const Snake::Link& link = links[i];
        Transform& segment = *link.transform;
        const Transform* reference = link.reference;
        if (segment.Parent() != frame.root) break;
        float refX = aheadX, refZ = aheadZ, reachX = aheadReachX, reachZ = aheadReachZ;
        if (reference != ahead) {
            if (reference->Parent() != frame.root) break;
            const Quaternion& q = reference->LocalRotation();
            const Vector3 forward = IsTurnAboutUp(q) ? ForwardOfTurn(q) : q * Vector3::Forward();
            refX = reference->LocalPosition().x;
            refZ = reference->LocalPosition().z;
            reachX = forward.x * frame.reach;
            reachZ = forward.z * frame.reach;
        }
        const Vector3 position = segment.LocalPosition();
        // The height stays; a height that is not a number is left to the general operations.
        if (!std::isfinite(position.y)) break;
        const float levelX = refX - reachX;
        const float levelZ = refZ - reachZ;
        const float movedX = position.x + (levelX - position.x) * frame.follow;
        const float movedZ = position.z + (levelZ - position.z) * frame.follow;
        const Vector3 moved{movedX, position.y, movedZ};
        const Vector3 dir{levelX - movedX, 0, levelZ - movedZ};
        ahead = nullptr;
        if (dir == Vector3::Zero()) {
            KeepScale(segment, frame.scale);
            segment.SetLocalPosition(moved);
            continue;
        }
        const Quaternion rotation = segment.LocalRotation();
        HeadingTurn step;
        if (!IsTurnAboutUp(rotation) || !StepHeading(rotation, dir.x, dir.z, t, frame.reach, step))
            break;
        KeepScale(segment, frame.scale);
        segment.SetLocalPosition(moved);
        segment.SetLocalRotation(step.rotation);
        ahead = &segment;
        aheadX = moved.x;
        aheadZ = moved.z;
        aheadReachX = step.forwardReach.x;
        aheadReachZ = step.forwardReach.z;
    }
    return i;
}

// One link the plane walk left alone, with the general operations: on local values while
// the root is plain and both transforms are its children, else on world values.
void StepGeneral(const Snake::Link& link, const ChainFrame& frame, bool rootIsPlain) {
    Transform& segment = *link.transform;
    const Transform* reference = link.reference;
    KeepScale(segment, frame.scale);
    const bool local =
        rootIsPlain && segment.Parent() == frame.root && reference->Parent() == frame.root;
    const Quaternion refRotation = local ? reference->LocalRotation() : reference->Rotation();
    const Vector3 refPosition = local ? reference->LocalPosition() : reference->Position();
    const Vector3 target = refPosition - refRotation * Vector3::Forward() * frame.reach;
    const Vector3 position = local ? segment.LocalPosition() : segment.Position();
    const Vector3 level{target.x, position.y, target.z};
    const Vector3 moved = position + (level - position) * frame.follow;
    const Vector3 dir = level - moved;
    if (local)
        segment.SetLocalPosition(moved);
    else
        segment.SetPosition(moved);
    if (dir == Vector3::Zero()) return;
    const Quaternion current = local ? segment.LocalRotation() : segment.Rotation();
    const Quaternion rotation = platform::Lerp(current, Quaternion::LookRotation(dir), frame.turn);
    if (local)
        segment.SetLocalRotation(rotation);
    else
        segment.SetRotation(rotation);
}

}  // namespace

void SnakeHead::ControlPieces() {
    Snake* snake = snakeParameters.Get();
    if (!snake) return;
    const float delta = GetTime().deltaTime;
    // Follow harder at low frame rates so the gaps stay alike; 0.3 when frozen closes the body up.
    MOVlerpTime = platform::Lerp(0.3f, 0.95f, 10.0f * delta);
    const float s = snake->referenceScale;
    const ChainFrame frame{&snake->transform(), MOVlerpTime, s, 0.2f * s,
                           snake->rotatingSpeed * delta * 10.0f * snake->rotatingSpeed};
    // Head and segments are children of the root; while the root is neither turned nor
    // scaled (always, in play), local placement is world placement shifted, and the whole
    // chain can be stepped on local values without world conversions.
    const Transform& root = *frame.root;
    const bool rootIsPlain = root.Parent() == nullptr && root.LocalScale() == Vector3::One() &&
                             root.LocalRotation().x == 0 && root.LocalRotation().y == 0 &&
                             root.LocalRotation().z == 0;
    const std::vector<Snake::Link>& links = snake->Links();
    size_t i = 0;
    while (i < links.size()) {
        if (rootIsPlain) i = StepOnPlane(links, i, frame);
        if (i < links.size()) StepGeneral(links[i++], frame, rootIsPlain);
    }
}

}  // namespace game
