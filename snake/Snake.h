#pragma once

#include <cstdint>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Routine.h"
#include "platform/scene/Template.h"
#include "platform/scene/Transform.h"
#include "platform/scene/TransformRun.h"

namespace game {

class AI;
class ColorTemplate;
class Piece;
class SnakeHead;

/// The root of every snake, the player's and every bot's: its size in points, the chain of
/// head and body segments, the scale it is drawn at, its sprint state and its death.
class Snake final : public platform::ComponentOf<Snake> {
  public:
    const char* TypeName() const override { return "Snake"; }

    /// Forward speed of the head, world units per second of game time, before the sprint factor.
    float speed = 5;
    float rotatingSpeed = 1.7f;
    int32_t points = 0;
    /// Current sprint factor; the value it starts with becomes the sprint factor.
    float speedMultiplier = 2;
    float originalSpeedMultiplier = 0;
    int32_t startingPoints = 450;
    int32_t pieceForPoints = 25;
    int32_t pointsForScale = 250;
    float scaleOffset = 0.05f;
    platform::Ref<const platform::Template> snakePartPrefab;
    platform::Ref<class SnakeHead> SnakeHead;
    /// Entry 0 is the head's transform, then the segments towards the tail.
    std::vector<platform::Ref<platform::Transform>> snakePieces;
    /// Element i belongs to entry i + 1 of `snakePieces`.
    std::vector<platform::Ref<Piece>> pieces;
    platform::Ref<ColorTemplate> colorTemplate;
    platform::Ref<AI> aiModule;
    /// The player's snake, published before its first frame; a destroyed snake is no player.
    static platform::Ref<Snake> player;
    bool isPlayer = false;
    bool dieing = false;
    float referenceScale = 0;
    /// Entries of `snakePieces`, refreshed every frame tick.
    int32_t coins = 0;

    void Created() override;
    void BeforeFirstFrame() override;
    void FrameTick() override;

    void GetSkinTemplate();
    void ControlSnakeLenght();
    void ControlSnakeScale();
    void ControlSprint();
    void AddNewPart();
    void RemovePart();

    /// While the snake sprints: every 0.25 s of game time the player pays 5 points and a
    /// pellet drops 2 units behind the tail. Runs for as long as the snake exists.
    platform::Routine consumeSnakeIfSprint();
    /// Starts the snake's death; a second call does nothing.
    void DeathRoutine();
    platform::Routine FadeToDeathRoutine();
    /// Where the head is (the root's position if it has none).
    platform::Vector3 HeadPosition() const;

    /// The live player, or nullptr (main menu, after the game over).
    static Snake* LivePlayer() { return player.Get(); }

    /// One link of the chain as the chain step walks it: the segment, its transform, and the
    /// transform it follows. Plain pointers, valid while no part has left this snake since they
    /// were taken (see `Links`).
    struct Link {
        Piece* piece;
        platform::Transform* transform;
        const platform::Transform* reference;
    };
    /// The segments front to back, rebuilt from the references whenever a part has left this
    /// snake (destroyed or re-parented) or a segment was added since the last call.
    const std::vector<Link>& Links();
    /// The segments' placements, slot i for link i of `Links()`, which the chain step writes
    /// and the physics reads (the segments' transforms read them back when asked).
    platform::TransformRun& Body() { return body_; }
    /// The chain step may step `links` (`count` of them, as `Links()` last gave them) on the
    /// body's placements alone: every segment is in its slot, and each follows the one in
    /// front of it, the first the head, all children of the root.
    bool StepsOnBody(const Link* links, size_t count) const {
        return bodyChained_ && links == links_.data() && count == links_.size() && body_.Whole() &&
               body_.Size() == count;
    }

  private:
    void ApplyDifficulty();

    std::vector<Link> links_;
    platform::TransformRun body_;
    bool bodyChained_ = false;
    uint32_t linksLosses_ = ~0u;
    size_t linksPieces_ = ~size_t(0);
};

}  // namespace game
