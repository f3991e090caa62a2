/*
 * Runs one food item from spawn to removal. Its start hands both countdowns to FoodClock and puts
 * its ticks to sleep; WakeWith returns them when removal falls due, and FrameTick then waits for
 * the camera to be far enough away. Independently, a contact can start the eating routine, which
 * destroys the item itself.
 */
#include "arena/Food.h"

#include "arena/FoodClock.h"
#include "platform/math/MathUtil.h"
#include "platform/random/Random.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Tags.h"
#include "snake/Snake.h"

namespace game {

using platform::Vector3;

void Food::SetSize(float value) {
    foodValue = value;
    transform().SetLocalScale({value + 1, value + 1, value + 1});
}

void Food::BeforeFirstFrame() {
    // Join refuses an item already marked for destruction or with a negative removal timer; that
    // item keeps its own ticks.
    if (FoodClock::Of(GetScene()).Join(*this)) SleepFrameTicks();
}

void Food::WakeWith(float toBeActive, float toDestroy, platform::Scene& scene) {
    timerToBeActive = toBeActive;
    timerToDestroy = toDestroy;
    WakeFrameTicks(scene);
}

void Food::FrameTick() {
    const float delta = GetTime().deltaTime;
    if (timerToBeActive >= 0) timerToBeActive -= delta;
    if (timerToDestroy >= 0) {
        timerToDestroy -= delta;
        if (timerToDestroy <= 0) destruction = true;
    }
    // The flag stays set, so an expired item near the camera is tested again at each tick; without
    // a main camera it remains.
    if (!destruction) return;
    const platform::Camera* camera = platform::Camera::Main(GetScene());
    if (camera && platform::Distance(camera->transform().Position(), transform().Position()) > 100)
        GetScene().Destroy(gameObject());
}

void Food::ContactBegin(platform::TriggerVolume& other) {
    // During sleep this timer holds its starting value until the clock writes the group's negative
    // one, so exactly 0 still means inedible.
    if (timerToBeActive >= 0 || beingEat) return;
    const platform::GameObject& part = other.gameObject();
    if (part.tag != platform::tags::kSnakeHead && part.tag != platform::tags::kSnake) return;
    Snake* snake = part.transform().Root().gameObject().GetComponent<Snake>();
    if (snake && snake->isPlayer) {
        snake->points += platform::RoundToInt(2 * foodValue);
        GetEngine().Audio().PlayCue(platform::SoundCue::Eat);
    }
    StartRoutine(moveAndDisappear(&other.transform()));
}

platform::Routine Food::moveAndDisappear(platform::Ref<platform::Transform> targetTransform) {
    beingEat = true;
    float lerper = 0;
    const float lerperTime = 0.5f;
    platform::SpriteRenderer* picture = spriteRenderer.Get();
    const Vector3 currentPosition =
        picture ? picture->transform().Position() : transform().Position();
    for (;;) {
        // Tested before the increment: with 0.125 s frames lerper reaches 1.25 on the fifth step
        // and the sixth destroys the item.
        if (lerper > 1) {
            GetScene().Destroy(gameObject());
            co_return;
        }
        lerper += GetTime().deltaTime / lerperTime;
        if (const platform::Transform* target = targetTransform.Get()) {
            if (picture)
                picture->transform().SetPosition(
                    platform::Lerp(currentPosition, target->Position() - Vector3::Up(), lerper));
        } else {
            lerper = 2;  // the eater is gone: finish at the next step
        }
        co_await platform::WaitEndOfFrame();
    }
}

void ManageFoodSprite::BeforeFirstFrame() {
    const int i = GetRandom().Integer(0, 14);
    auto* sprite = gameObject().GetComponent<platform::SpriteRenderer>();
    // A list shorter than the drawn index leaves the template's picture in place.
    if (sprite && size_t(i) < Foodies.size()) sprite->sprite = Foodies[size_t(i)];
}

}  // namespace game
