/*
 * Creates the broker's object with its settings filled in before BeforeFirstFrame hands them to
 * the services.
 */
#include "scene/RewardedVideo.h"

namespace scene {

game::AdsCaller& AddAdsCaller(platform::Scene& s) {
    auto& broker = s.CreateObject("AdsCaller").AddComponent<game::AdsCaller>();
    broker.Primary_Rewarded_ID = kPrimaryRewardedId;
    broker.Fallback_Game_ID = kFallbackGameId;
    broker.TestMode = kAdsTestMode;
    return broker;
}

}  // namespace scene
