/*
 * Writes the "rewards" object: what the ad broker can offer at this moment, and one word for the
 * state of the player's head. Both are worked out afresh from the scene and the ad services, so
 * nothing is remembered between snapshots.
 */
#include "app/report/RewardSections.h"

#include "platform/ads/AdScreen.h"
#include "platform/ads/AdServices.h"
#include "platform/ads/FallbackAdService.h"
#include "platform/ads/PrimaryAdService.h"
#include "platform/scene/TriggerVolume.h"
#include "rewards/AdsCaller.h"
#include "snake/Snake.h"
#include "snake/SnakeHead.h"

namespace app {
namespace {

using platform::JsonWriter;

// Tests the panel's own active flag, not its parents'. A reference that no longer resolves counts
// as hidden.
bool Shown(const platform::Ref<platform::GameObject>& panel) {
    const platform::GameObject* object = panel.Get();
    return object && object->ActiveSelf();
}

// The states of the player's head from its fatal contact on, told apart by what they leave in
// the scene: the panels shown, the head's volume and the snake's death.
const char* HeadState(const game::Snake& snake) {
    const game::SnakeHead* head = snake.SnakeHead.Get();
    if (!head) return "none";
    // The order of the tests decides between states that overlap: a dying snake is "ending" even
    // with a menu up, and a ready reward wins over the death menu.
    if (snake.dieing) return "ending";
    if (Shown(head->GotRewardMenu)) return "reward ready";
    if (Shown(head->DieRewardMenu)) return "death menu";
    const auto* volume = head->gameObject().GetComponent<platform::TriggerVolume>();
    // Reached with both menus hidden and the snake not dying, so a disabled volume means the
    // shield. A head without a volume counts as playing.
    if (volume && !volume->IsEnabled()) return "shielded";
    return "playing";
}

void WriteBroker(const SnapshotContext& context, JsonWriter& json) {
    json.Key("broker");
    const game::AdsCaller* broker = game::AdsCaller::Instance.Get();
    const platform::ads::AdServices* services = context.engine.Ads();
    // The broker is tested before Serving() is called on it. If one of the three is missing, the
    // whole broker is null.
    if (!broker || !broker->Serving() || !services) {
        json.Value(nullptr);
        return;
    }
    json.BeginObject();
    json.Key("primaryLoaded");
    json.Value(services->primary.IsLoaded(broker->Primary_Rewarded_Ad));
    json.Key("fallbackReady");
    json.Value(services->fallback.IsReady(game::AdsCaller::kPlacement));
    json.Key("onShow");
    if (const auto shown = services->screen.OnShow()) {
        json.Value(platform::ads::AdSourceName(shown->source));
    } else {
        json.Value(nullptr);
    }
    json.EndObject();
}

}  // namespace

void WriteRewards(const SnapshotContext& context, JsonWriter& json) {
    json.Key("rewards");
    json.BeginObject();
    WriteBroker(context, json);
    json.Key("head");
    if (const game::Snake* player = game::Snake::LivePlayer()) {
        json.Value(HeadState(*player));
    } else {
        json.Value(nullptr);
    }
    json.EndObject();
}

}  // namespace app
