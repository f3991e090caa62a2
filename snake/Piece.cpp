/*
 * Places a new body segment behind the chain entry in front of it and colours it from the snake's
 * palette. InitializePiece has to run before BeforeFirstFrame, because the colouring reads the
 * index and the snake stored there and does nothing without a snake.
 */
#include "snake/Piece.h"

#include "economy/ColorTemplate.h"
#include "platform/scene/GameObject.h"
#include "snake/Snake.h"

namespace game {

void Piece::InitializePiece(int32_t index, Snake& parameters) {
    PieceIndex = index;
    snakeParameters = &parameters;
    platform::Transform& root = parameters.transform();
    transform().SetParent(&root);
    // A segment follows the head in every frame the snake lives.
    transform().SetMovesEveryFrame();
    if (index < 1 || size_t(index) > parameters.snakePieces.size()) return;
    reference = parameters.snakePieces[size_t(index - 1)];
    // With the default offsets and a root scale of 2, the segment lands 2 units behind its
    // reference and 0.01 below it.
    if (platform::Transform* ahead = reference.Get()) {
        transform().SetPosition(ahead->Position() -
                                ahead->Forward() * (pieceDistanceOffset * root.LocalScale().x) -
                                platform::Vector3::Up() * pieceYDistanceOffset);
    }
}

void Piece::BeforeFirstFrame() {
    transform().SetLocalScale({1, 1, 1});
    SetColorBasedOnTemplate();
}

void Piece::SetColorBasedOnTemplate() {
    const Snake* snake = snakeParameters.Get();
    const ColorTemplate* palette = snake ? snake->colorTemplate.Get() : nullptr;
    platform::SpriteRenderer* sprite = spriteRenderer.Get();
    if (!palette || palette->colors.empty() || !sprite) return;
    const int32_t n = int32_t(palette->colors.size());
    // With a palette of 3 colours, segment 4 takes colour 1.
    const int32_t i = PieceIndex >= 0 ? PieceIndex % n : 0;  // the segments cycle the palette
    sprite->color = palette->colors[size_t(i)];
}

}  // namespace game
