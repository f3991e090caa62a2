/*
 * Moves and steers a snake's head each tick and decides what its contacts lead to. The tick first
 * queues the body step, then moves and scales the head, then turns it towards the centre, the
 * player's input or the bot's direction. A fatal contact starts a bot's death at once, but for the
 * player it freezes the time scale and opens a menu. From there EndGameButton leads to Die, while
 * an earned reward passes through ContinuePoll to ContinueButton, which resumes play.
 */
#include "snake/SnakeHead.h"

#include "arena/AI.h"
#include "arena/Population.h"
#include "economy/PreferenceKeys.h"
#include "platform/input/Input.h"
#include "platform/math/MathUtil.h"
#include "platform/math/Quaternion.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Tags.h"
#include "rewards/AdsCaller.h"
#include "snake/ChainBatch.h"
#include "snake/Snake.h"

namespace game {

using platform::Quaternion;
using platform::Vector3;

void SnakeHead::FrameTick() {
    Snake* snake = snakeParameters.Get();
    if (!snake) return;
    // The body is stepped with the other snakes' once all ticks are done, from where the head
    // stands now.
    const float delta = GetTime().deltaTime;
    MOVlerpTime = FollowFactor(delta);
    ChainBatch::Of(GetScene()).Queue(GetScene(), TakeChainInputs(*this, *snake, delta));
    if (IsPlayer) ContinuePoll();
    if (snake->dieing) return;
    Move();
    const float s = snake->referenceScale;
    transform().SetLocalScale({s, s, s});
    const Population* population = Population::instance.Get();
    // The arena is a circle around the world origin, tested with the position after Move. Without
    // a Population it has no edge and steering stays normal.
    const bool outside =
        population && transform().Position().Length() > population->spawnCircleLenght;
    if (outside)
        RotateTowardsCenter();
    else if (IsPlayer)
        Rotate();
    else
        IaRotate();
}

void SnakeHead::Move() {
    // Read without a test because FrameTick has already checked the reference; the turning methods
    // rely on the same check.
    const Snake& snake = *snakeParameters;
    // At speed 25 with a sprint factor of 2, a tick of 0.1 s covers 5 units.
    transform().SetPosition(transform().Position() + transform().Forward() * snake.speed *
                                                         GetTime().deltaTime *
                                                         snake.speedMultiplier);
}

void SnakeHead::TurnTowards(const Vector3& direction, float t) {
    if (direction == Vector3::Zero()) return;  // a released stick keeps the heading
    transform().SetRotation(
        platform::Lerp(transform().Rotation(), Quaternion::LookRotation(direction), t));
}

void SnakeHead::Rotate() {
    const platform::Input& input = GetInput();
    const Vector3 d{input.GetAxis(platform::Input::kHorizontal), 0,
                    input.GetAxis(platform::Input::kVertical)};
    // The factor is the share of the remaining turn taken in this tick: 1.7 * 0.1 s * 2 gives
    // 0.34.
    TurnTowards(d, snakeParameters->rotatingSpeed * GetTime().deltaTime * 2);
}

void SnakeHead::IaRotate() {
    const AI* ai = aimodule.Get();
    if (!ai) return;
    TurnTowards(ai->direction, snakeParameters->rotatingSpeed * GetTime().deltaTime * 2);
}

void SnakeHead::RotateTowardsCenter() {
    const Vector3 toCentre = Vector3::Zero() - transform().Position();
    // At the exact centre there is no direction to look in, so the heading stays.
    if (toCentre == Vector3::Zero()) return;
    transform().SetRotation(platform::Slerp(transform().Rotation(),
                                            Quaternion::LookRotation(toCentre),
                                            snakeParameters->rotatingSpeed * GetTime().deltaTime));
}

void SnakeHead::ContactBegin(platform::TriggerVolume& other) {
    Snake* snake = snakeParameters.Get();
    if (!snake || snake->dieing) return;
    const platform::GameObject& otherObject = other.gameObject();
    // Food and other untagged things end here, and so do segments that FadeToDeathRoutine has
    // untagged.
    if (otherObject.tag != platform::tags::kSnake && otherObject.tag != platform::tags::kSnakeHead)
        return;
    if (&otherObject.transform().Root() == &transform().Root()) return;  // its own body
    if (const SnakeHead* otherHead = otherObject.GetComponent<SnakeHead>()) {
        const Snake* otherSnake = otherHead->snakeParameters.Get();
        // Both heads get the contact: the one with fewer points survives; equal, both do.
        if (!otherSnake || otherSnake->points >= snake->points) return;
        GetEngine().Log().Info("Here to die...");
        FatalContact(otherObject);
        return;
    }
    // Any other tagged object counts as a body, and touching it is fatal whatever the points.
    GetEngine().Log().Info("Here else to die...");
    FatalContact(otherObject);
}

void SnakeHead::FatalContact(const platform::GameObject& other) {
    killer = &other.transform().Root().gameObject();
    // Switched off so that no further contact arrives while the death or the menu is pending.
    // After a continue, ActiveCollider switches it back on.
    if (auto* volume = gameObject().GetComponent<platform::TriggerVolume>())
        volume->SetEnabled(false);
    if (!IsPlayer) {
        snakeParameters->DeathRoutine();
        return;
    }
    // The player chooses in the death menu, with the whole game frozen behind it.
    GetEngine().Audio().PlayCue(platform::SoundCue::Death);
    if (platform::GameObject* bg = BG.Get()) bg->SetActive(true);
    if (platform::GameObject* menu = DieRewardMenu.Get()) menu->SetActive(true);
    GetEngine().SetTimeScale(0);
}

void SnakeHead::EndGameButton() {
    // Restored before Die, because the fade and the one-second wait that follow run on game time.
    GetEngine().SetTimeScale(1);
    if (platform::GameObject* bg = BG.Get()) bg->SetActive(false);
    if (platform::GameObject* menu = DieRewardMenu.Get()) menu->SetActive(false);
    Die();
}

void SnakeHead::Die() {
    // This only starts the death; the player's snake outlives the call by at least its one-second
    // wait, so the payout below can still read it.
    if (Snake* snake = snakeParameters.Get()) snake->DeathRoutine();
    // One coin per chain entry of the player's snake, head included.
    if (const Snake* player = Snake::LivePlayer())
        GetEngine().Preferences().AddInt(keys::kCoins, player->coins);
}

void SnakeHead::ContinuePoll() {
    // Ticks run at time scale 0 too, so a reward that arrives behind the frozen menu is seen.
    platform::IPreferences& store = GetEngine().Preferences();
    if (store.GetInt(keys::kGiveContinueReward) != 1) return;
    GetEngine().SetTimeScale(kRewardReadyTimeScale);
    if (platform::GameObject* menu = DieRewardMenu.Get()) menu->SetActive(false);
    if (platform::GameObject* menu = GotRewardMenu.Get()) menu->SetActive(true);
    // Cleared so that the next tick does not slow the game and open the panel again.
    store.SetInt(keys::kGiveContinueReward, 0);
}

void SnakeHead::RewardDontDieButton() {
    if (AdsCaller* broker = AdsCaller::Instance.Get()) broker->Show_Primary_Rewarded_Ad();
    platform::IPreferences& store = GetEngine().Preferences();
    store.SetInt(keys::kRewardContinue, 1);
    store.SetInt(keys::kCoinsReward, 0);
}

void SnakeHead::ContinueButton() {
    // The volume is still off from FatalContact, and this wait is what ends that protection.
    StartRoutine(ActiveCollider());
    GetEngine().SetTimeScale(1);
    if (platform::GameObject* bg = BG.Get()) bg->SetActive(false);
    if (platform::GameObject* menu = GotRewardMenu.Get()) menu->SetActive(false);
}

platform::Routine SnakeHead::ActiveCollider() {
    co_await platform::WaitSeconds(kShieldSeconds);
    if (auto* volume = gameObject().GetComponent<platform::TriggerVolume>())
        volume->SetEnabled(true);
}

}  // namespace game
