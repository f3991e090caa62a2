#pragma once

#include <cstdint>

#include "platform/render/SpriteRenderer.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"

namespace game {

class Snake;

/// One body segment. It does nothing in its own frame tick: the head drives the whole chain,
/// front to back, once per frame (SnakeHead::ControlPieces, batched in ChainBatch).
class Piece final : public platform::ComponentOf<Piece> {
  public:
    const char* TypeName() const override { return "Piece"; }

    /// Index in the snake's chain: 1 right behind the head.
    int32_t PieceIndex = 0;
    platform::Ref<Snake> snakeParameters;
    /// The chain entry directly in front, which this segment follows.
    platform::Ref<platform::Transform> reference;
    platform::Ref<platform::SpriteRenderer> spriteRenderer;
    /// Distance behind the reference at which a new segment is placed, in root-scale units.
    float pieceDistanceOffset = 1;
    /// A new segment is placed this much lower than its reference, so that segments are
    /// layered along the camera's axis in chain order.
    float pieceYDistanceOffset = 0.01f;

    void InitializePiece(int32_t index, Snake& parameters);
    void BeforeFirstFrame() override;
    void SetColorBasedOnTemplate();
};

}  // namespace game
