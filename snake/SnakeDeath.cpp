// How a snake dies: its body turns into food near the camera, a new bot takes its place, the
// body fades, and the snake is destroyed (the player's death ends the match first).
#include "arena/FoodManager.h"
#include "arena/Population.h"
#include "flow/GameManager.h"
#include "platform/math/MathUtil.h"
#include "platform/random/Random.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Tags.h"
#include "snake/Piece.h"
#include "snake/Snake.h"
#include "snake/SnakeHead.h"

namespace game {

namespace {
// Beyond this distance from the camera a death leaves no food and skips its fade.
constexpr float kNearCamera = 250.0f;

// Without a main camera the distance is 0, so a death counts as near and still leaves food and
// fades.
float DistanceToCamera(const platform::Scene& scene, const platform::Vector3& p) {
    const platform::Camera* camera = platform::Camera::Main(scene);
    return camera ? platform::Distance(p, camera->transform().Position()) : 0.0f;
}
}  // namespace

platform::Vector3 Snake::HeadPosition() const {
    const game::SnakeHead* head = SnakeHead.Get();
    return head ? head->transform().Position() : transform().Position();
}

void Snake::DeathRoutine() {
    if (dieing) return;
    // Also stops the head: its tick no longer moves or turns it, and its contacts are ignored.
    dieing = true;
    const int32_t entries = int32_t(snakePieces.size());
    for (const platform::Ref<platform::Transform>& entry : snakePieces) {
        // Drawn before the distance test, so each entry takes this draw whether or not food
        // follows.
        const platform::Vector3 u = GetRandom().InsideUnitSphere();
        const platform::Vector3 offset{3 * u.x, 0, 3 * u.z};
        if (DistanceToCamera(GetScene(), HeadPosition()) > kNearCamera) continue;
        // The loop body runs only when there is an entry, so the divisor is at least 1. With 60
        // points on 10 entries, a is 3 and b is 2.
        const int32_t a = (points / 2) / entries;
        const int32_t b = (points / 3) / entries;
        const int power = platform::Clamp(GetRandom().Integer(b, a), 1, 5);
        const platform::Transform* t = entry.Get();
        if (FoodManager* food = FoodManager::instance.Get(); food && t)
            food->SpawnFood(float(power), t->Position() + offset, false);
    }
    // Done for the player's death as well as a bot's.
    if (Population* population = Population::instance.Get())
        population->SpawnSnake(GetRandom().Integer(250, 999));
    StartRoutine(FadeToDeathRoutine());
}

platform::Routine Snake::FadeToDeathRoutine() {
    float lerper = 1;
    const float lerpTime = 0.5f;
    if (game::SnakeHead* head = SnakeHead.Get()) head->gameObject().SetActive(false);
    if (DistanceToCamera(GetScene(), HeadPosition()) <= kNearCamera) {
        // The fade runs on game time: a frame of 0.1 s takes 0.2 off the alpha. It needs a running
        // clock, which is why EndGameButton restores the time scale before Die.
        while (lerper >= 0) {
            lerper -= GetTime().deltaTime / lerpTime;
            for (const platform::Ref<platform::Transform>& entry : snakePieces) {
                platform::Transform* t = entry.Get();
                if (!t) continue;
                const Piece* piece = t->gameObject().GetComponent<Piece>();
                // An entry without a Piece has nothing to fade here; the head was already switched
                // off above.
                if (!piece) continue;
                if (platform::SpriteRenderer* sprite = piece->spriteRenderer.Get())
                    sprite->color.a = lerper;
                // Without the snake tag, ContactBegin of another head ignores this segment, so a
                // fading body kills nobody.
                t->gameObject().tag = std::string(platform::tags::kUntagged);
            }
            co_await platform::WaitEndOfFrame();
        }
    }
    if (isPlayer) {
        co_await platform::WaitSeconds(1);
        if (GameManager* manager = GameManager::instance.Get()) manager->OnGameOver_Event();
    }
    // Comes last, because the routine still reads this snake's members after its waits.
    GetScene().Destroy(gameObject());
}

}  // namespace game
