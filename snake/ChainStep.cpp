// The body follows the head: one pass from the head towards the tail, once per frame.
#include "platform/math/MathUtil.h"
#include "platform/math/Quaternion.h"
#include "platform/scene/Engine.h"
#include "snake/Piece.h"
#include "snake/Snake.h"
#include "snake/SnakeHead.h"

namespace game {

using platform::Quaternion;
using platform::Vector3;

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
    for (const Snake::Link& link : snake->Links()) {
        const platform::Transform* reference = link.reference;
        platform::Transform& t = *link.transform;
        t.SetLocalScale({s, s, s});
        if (rootIsPlain && t.Parent() == &root && reference->Parent() == &root) {
            const Quaternion refRotation = reference->LocalRotation();
            const Vector3 target =
                reference->LocalPosition() - (refRotation * Vector3::Forward()) * 0.2f * s;
            const Vector3 position = t.LocalPosition();
            const Vector3 level{target.x, position.y, target.z};
            const Vector3 moved = position + (level - position) * MOVlerpTime;
            t.SetLocalPosition(moved);
            const Vector3 dir = level - moved;
            if (dir != Vector3::Zero())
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
