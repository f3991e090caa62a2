#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "snake/Snake.h"

namespace platform {
class GameObject;
class Transform;
}  // namespace platform

namespace game {

class SnakeHead;

/// Everything one step of a snake's body uses, taken at one moment: the snake's values and the
/// head's placement as they were then. The body follows where the head stood at that moment,
/// however far the head has moved or turned since.
///
/// Plain pointers, taken in the frame the step runs in: the scene keeps a destroyed object's
/// memory until the end of the frame. A snake or head that is no longer live by the step is
/// skipped, and links that went stale (a part left the snake) are taken again.
struct ChainInputs {
    Snake* snake = nullptr;
    const platform::GameObject* snakeObject = nullptr;
    const platform::GameObject* headObject = nullptr;
    const platform::Transform* head = nullptr;
    const platform::Transform* root = nullptr;
    /// The root is neither turned nor scaled: local placement is world placement shifted.
    bool rootIsPlain = false;
    /// The snake's links as they were, and what tells whether they still are.
    const Snake::Link* links = nullptr;
    size_t linkCount = 0;
    uint32_t losses = 0;
    size_t pieceCount = 0;
    /// The head's placement relative to its parent, and in the world.
    platform::Vector3 headLocalPosition;
    platform::Quaternion headLocalRotation;
    platform::Vector3 headPosition;
    platform::Quaternion headRotation;
    /// The share of the way to its target a segment moves (MOVlerpTime).
    float follow = 0;
    /// The snake's reference scale, which every segment takes.
    float scale = 1;
    /// The fraction of its turn towards the heading a segment makes, unclamped (Lerp clamps).
    float turn = 0;
};

/// The share of the way a segment moves in a frame of `deltaTime` seconds: harder at low frame
/// rates so the gaps stay alike; 0.3 when frozen, which closes the body up.
float FollowFactor(float deltaTime);

/// The inputs of the step of `snake`'s body as of now, for a frame of `deltaTime` seconds, with
/// the head's MOVlerpTime as the follow factor.
ChainInputs TakeChainInputs(SnakeHead& head, Snake& snake, float deltaTime);

/// Steps the body of every snake in `chains` once, `group` chains side by side (1 steps them one
/// after the other). Chains stepped on their snakes' bodies (Snake::StepsOnBody, with the body on
/// the play plane: TransformRun::OnPlane) go up to 16 at a time: where there is a vector unit, in
/// as many whole quads of its lanes as `group` holds (fewer than 4 on the scalar walk), each lane
/// taking the next body as soon as its own ends; the others up to 4, 4 in the lanes. Each chain
/// depends only on its own inputs and segments, so the result of each is bit for bit that of
/// stepping it alone on its transforms; stepping several at once lets the core overlap their waits
/// (every segment waits for the one in front, and for memory).
///
/// Segments must not change hands between the snakes of one call.
void StepChains(std::span<const ChainInputs> chains, size_t group);

}  // namespace game
