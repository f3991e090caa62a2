// The body follows the head: one pass from the head towards the tail, once per frame.
#include <cmath>

#include "platform/math/MathUtil.h"
#include "platform/math/Quaternion.h"
#include "platform/scene/Engine.h"
#include "snake/Piece.h"
#include "snake/Snake.h"
#include "snake/SnakeHead.h"

namespace game {

using platform::Quaternion;
using platform::Vector3;

namespace {

bool IsTurnAboutUp(const Quaternion& q) {
    return q.x == 0 && q.z == 0;
}

// The forward axis of a turn about +Y, (sin θ, 0, cos θ) from the half-angle components.
Vector3 ForwardOfTurn(const Quaternion& q) {
    return {2 * q.w * q.y, 0, 1 - 2 * q.y * q.y};
}

// The orientation interpolation from `current` towards the look rotation along the plane
// direction `dir`, for turns about +Y only: the same normalised linear interpolation (the
// shorter way) as Lerp(current, LookRotation(dir), t), on the two components that are not 0.
// False when the general operations must decide (a heading straight back along -Z).
bool TurnOnPlane(Quaternion& current, const Vector3& dir, float t) {
    const float inv = 1.0f / std::sqrt(dir.x * dir.x + dir.z * dir.z);
    const float w = std::sqrt(0.5f * (1.0f + dir.z * inv));
    if (!(w > 1e-4f)) return false;
    const float y = 0.5f * dir.x * inv / w;
    const float sign = current.y * y + current.w * w < 0 ? -1.0f : 1.0f;
    const float ny = (1 - t) * current.y + sign * t * y;
    const float nw = (1 - t) * current.w + sign * t * w;
    const float n = 1.0f / std::sqrt(ny * ny + nw * nw);
    current = {0, ny * n, 0, nw * n};
    return true;
}

}  // namespace

void SnakeHead::ControlPieces() {
    Snake* snake = snakeParameters.Get();
    if (!snake) return;
    const float delta = GetTime().deltaTime;
    // Follow harder at low frame rates so the gaps stay alike; 0.3 when frozen closes the body up.
    MOVlerpTime = platform::Lerp(0.3f, 0.95f, 10.0f * delta);
    const float s = snake->referenceScale;
    const float turn = snake->rotatingSpeed * delta * 10.0f * snake->rotatingSpeed;
    // Head and segments are children of the root; while the root is neither turned nor
    // scaled (always, in play), local placement is world placement shifted, and the whole
    // chain can be stepped on local values without world conversions.
    const platform::Transform& root = snake->transform();
    const bool rootIsPlain = root.Parent() == nullptr && root.LocalScale() == Vector3::One() &&
                             root.LocalRotation().x == 0 && root.LocalRotation().y == 0 &&
                             root.LocalRotation().z == 0;
    const std::vector<Snake::Link>& links = snake->Links();
    for (size_t i = 0; i < links.size(); ++i) {
        // Segments are scattered over memory; ask for one a few links ahead while this one
        // is stepped, so the walk does not wait for every load.
        if (i + 4 < links.size()) __builtin_prefetch(links[i + 4].transform, 1);
        const Snake::Link& link = links[i];
        const platform::Transform* reference = link.reference;
        platform::Transform& t = *link.transform;
        t.SetLocalScale({s, s, s});
        if (rootIsPlain && t.Parent() == &root && reference->Parent() == &root) {
            const Quaternion refRotation = reference->LocalRotation();
            const Vector3 refForward = IsTurnAboutUp(refRotation)
                                           ? ForwardOfTurn(refRotation)
                                           : refRotation * Vector3::Forward();
            const Vector3 target = reference->LocalPosition() - refForward * 0.2f * s;
            const Vector3 position = t.LocalPosition();
            const Vector3 level{target.x, position.y, target.z};
            const Vector3 moved = position + (level - position) * MOVlerpTime;
            t.SetLocalPosition(moved);
            const Vector3 dir = level - moved;
            if (dir == Vector3::Zero()) continue;
            Quaternion rotation = t.LocalRotation();
            if (IsTurnAboutUp(rotation) && dir.y == 0 &&
                TurnOnPlane(rotation, dir, platform::Clamp01(turn)))
                t.SetLocalRotation(rotation);
            else
                t.SetLocalRotation(
                    platform::Lerp(t.LocalRotation(), Quaternion::LookRotation(dir), turn));
            continue;
        }
        const Vector3 target = reference->Position() - reference->Forward() * 0.2f * s;
        const Vector3 position = t.Position();
        const Vector3 level{target.x, position.y, target.z};
        const Vector3 moved = position + (level - position) * MOVlerpTime;
        t.SetPosition(moved);
        const Vector3 dir = level - moved;
        if (dir != Vector3::Zero())
            t.SetRotation(platform::Lerp(t.Rotation(), Quaternion::LookRotation(dir), turn));
    }
}

}  // namespace game
