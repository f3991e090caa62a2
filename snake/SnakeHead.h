#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Routine.h"
#include "platform/scene/TriggerVolume.h"

namespace game {

class AI;
class Snake;

/// The head of a snake: moves it forward, steers it (the joystick for the player, the bot's
/// mind for a bot, back towards the centre outside the arena), drives the body segments, and
/// decides in its contacts when the snake dies. Unlike a segment it takes no colour from the
/// snake's palette: its picture keeps the colour the scene gives it.
class SnakeHead final : public platform::ComponentOf<SnakeHead> {
  public:
    const char* TypeName() const override { return "SnakeHead"; }

    platform::Ref<Snake> snakeParameters;
    bool IsPlayer = false;
    platform::Ref<AI> aimodule;
    platform::Ref<platform::GameObject> DieRewardMenu;
    platform::Ref<platform::GameObject> GotRewardMenu;
    platform::Ref<platform::GameObject> BG;
    /// The chain's follow factor, recomputed at every frame tick (0.3 .. 0.95).
    float MOVlerpTime = 0.5f;
    /// The root of the snake whose head or body this head's fatal contact touched (empty until
    /// then): the window shows the player who killed them.
    platform::Ref<platform::GameObject> killer;

    void FrameTick() override;
    void ContactBegin(platform::TriggerVolume& other) override;

    /// Steps the body once, now, from where the head stands. The frame tick does the same step
    /// through the scene's ChainBatch, from where the head stood when its tick began.
    void ControlPieces();
    void Move();
    void Rotate();
    void IaRotate();
    void RotateTowardsCenter();
    /// The death menu's end control: unfreezes the game and ends the match.
    void EndGameButton();
    /// The player's death, and the coin payout of its length.
    void Die();
    /// The death menu's continue control: asks the broker for the primary video and announces
    /// that its reward is a continue. The menu stays up; without a video nothing else happens.
    void RewardDontDieButton();
    /// The reward panel's control: the match resumes, the head untouchable for a while.
    void ContinueButton();
    /// Switches the head's volume back on after `kShieldSeconds` of game time.
    platform::Routine ActiveCollider();

    /// How long a continued head cannot die, in seconds of game time.
    static constexpr float kShieldSeconds = 3.0f;
    /// The time scale while an earned continue waits for its control: nearly frozen, not 0.
    static constexpr float kRewardReadyTimeScale = 0.0001f;

  private:
    void TurnTowards(const platform::Vector3& direction, float t);
    void FatalContact(const platform::GameObject& other);
    /// Hands an earned continue over: the reward panel replaces the death menu.
    void ContinuePoll();
};

}  // namespace game
