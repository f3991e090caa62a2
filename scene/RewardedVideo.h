#pragma once

#include "platform/scene/Scene.h"
#include "rewards/AdsCaller.h"

namespace scene {

// The broker's settings as the scene saves them. The identifiers name this game to the two
// advertising services; the fallback shows real (not test) videos.
inline constexpr const char* kPrimaryRewardedId = "snake-arena/rewarded/continue-and-coins";
inline constexpr const char* kFallbackGameId = "snake-arena";
inline constexpr bool kAdsTestMode = false;

/// The rewarded-video broker's object. Every load of the scene brings one; only the first of
/// a run stays (see AdsCaller).
game::AdsCaller& AddAdsCaller(platform::Scene& s);

}  // namespace scene
