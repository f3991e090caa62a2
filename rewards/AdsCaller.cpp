/*
 * Plays rewarded videos through a primary service backed by a fallback, and turns an earned or
 * finished one into a reward. Created settles which broker serves the run, BeforeFirstFrame
 * connects it to the services and requests the first primary video, and the show methods start
 * playback. Both services' success notifications end in DispatchReward, which reads flags in the
 * preferences store to choose the payout, so a requester must set its flag before the video
 * completes. Without advertising services the show calls return at once.
 */
#include "rewards/AdsCaller.h"

#include "economy/PreferenceKeys.h"
#include "platform/ads/AdServices.h"
#include "platform/prefs/Preferences.h"
#include "platform/scene/Engine.h"
#include "platform/services/Log.h"
#include "rewards/VideoReward.h"

namespace game {

namespace ads = platform::ads;

platform::Ref<AdsCaller> AdsCaller::Instance;

// A copy (from a template) is a new broker that has not met the services yet.
AdsCaller::AdsCaller(const AdsCaller& other)
    : ComponentOf(other),
      IFallbackListener(other),
      Primary_Rewarded_ID(other.Primary_Rewarded_ID),
      Fallback_Game_ID(other.Fallback_Game_ID),
      TestMode(other.TestMode) {}

AdsCaller::~AdsCaller() {
    Detach();
}

// Does nothing for a broker that never connected, such as a duplicate removed in Created. The
// primary video's callbacks capture this, so the destructor must drop them before the members go.
void AdsCaller::Detach() {
    if (!services_) return;
    // After these return no notification is running or will come to this broker.
    if (listening_) services_->fallback.RemoveListener(*this);
    if (Primary_Rewarded_Ad) services_->primary.Drop(Primary_Rewarded_Ad);
    listening_ = false;
    Primary_Rewarded_Ad = {};
    // Clearing the pointer makes a second call harmless and turns Serving() false.
    services_ = nullptr;
}

void AdsCaller::Created() {
    if (Instance) {
        // Leaves Instance untouched, so the broker that claimed it first keeps serving.
        GetScene().Destroy(gameObject());
        return;
    }
    Instance = this;
    GetScene().KeepAcrossLoads(gameObject());
}

void AdsCaller::BeforeFirstFrame() {
    // A copy that removed itself never gets here; the serving broker gets here once.
    if (!Instance.Is(this) || services_) return;
    const ads::AdServices* services = GetEngine().Ads();
    if (!services) return;  // a run without advertising services shows no videos
    // The notification handlers use the store and the log without a null check, so both are set
    // before a video is requested or the listener is added.
    preferences_ = &GetEngine().Preferences();
    log_ = &GetEngine().Log();
    services_ = services;
    services_->primary.Initialize([] {});
    services_->fallback.Initialize(Fallback_Game_ID, TestMode);
    Request_Primary_Rewarded_Ad();
    services_->fallback.AddListener(*this);
    listening_ = true;
}

void AdsCaller::Request_Primary_Rewarded_Ad() {
    if (!services_) return;
    ads::IPrimaryAdService& primary = services_->primary;
    if (Primary_Rewarded_Ad) primary.Drop(Primary_Rewarded_Ad);
    Primary_Rewarded_Ad = primary.CreateRewardedVideo(Primary_Rewarded_ID);
    // The callbacks are attached before Load, so a quick result still finds its handler.
    primary.OnLoaded(Primary_Rewarded_Ad,
                     [this](ads::RewardedVideoId sender, const ads::AdEventArgs& args) {
                         HandleRewardedAdLoaded(sender, args);
                     });
    primary.OnEarnedReward(Primary_Rewarded_Ad,
                           [this](ads::RewardedVideoId sender, const ads::Reward& reward) {
                               HandleUserEarnedReward(sender, reward);
                           });
    primary.OnClosed(Primary_Rewarded_Ad,
                     [this](ads::RewardedVideoId sender, const ads::AdEventArgs& args) {
                         HandleRewardedAdClosed(sender, args);
                     });
    primary.Load(Primary_Rewarded_Ad, ads::AdRequest{});
}

void AdsCaller::Show_Rewarded_Ad_Choice() {
    if (!services_) return;
    // The choice is made at the moment of the call; if neither service has a video, nothing plays
    // and the caller is not told.
    if (services_->primary.IsLoaded(Primary_Rewarded_Ad)) {
        services_->primary.Show(Primary_Rewarded_Ad);
    } else if (services_->fallback.IsReady(kPlacement)) {
        services_->fallback.Show(kPlacement);
    }
}

void AdsCaller::Show_Primary_Rewarded_Ad() {
    if (!services_) return;
    if (services_->primary.IsLoaded(Primary_Rewarded_Ad))
        services_->primary.Show(Primary_Rewarded_Ad);
}

void AdsCaller::Show_Fallback_Rewarded_Ad() {
    if (!services_) return;
    if (services_->fallback.IsReady(kPlacement)) services_->fallback.Show(kPlacement);
}

void AdsCaller::DispatchReward() {
    platform::IPreferences& store = *preferences_;
    // Both flags are checked independently: with both at 1, one video grants the continue and adds
    // 500 coins. Resetting a flag to 0 uses up the request, so another video without a new request
    // pays nothing.
    if (store.GetInt(keys::kRewardContinue) == 1) {
        store.SetInt(keys::kGiveContinueReward, 1);
        store.SetInt(keys::kRewardContinue, 0);
    }
    if (store.GetInt(keys::kCoinsReward) == 1) {
        // One step with the read, and capped at the int32 limit: a full balance never wraps.
        store.AddInt(keys::kCoins, kVideoRewardCoins);
        store.SetInt(keys::kCoinsReward, 0);
    }
}

void AdsCaller::HandleUserEarnedReward(ads::RewardedVideoId, const ads::Reward&) {
    DispatchReward();
}

void AdsCaller::HandleRewardedAdLoaded(ads::RewardedVideoId, const ads::AdEventArgs&) {}
void AdsCaller::HandleRewardedAdClosed(ads::RewardedVideoId, const ads::AdEventArgs&) {}

void AdsCaller::OnFallbackAdReady(std::string_view) {}
void AdsCaller::OnFallbackAdError(std::string_view) {}
void AdsCaller::OnFallbackAdStarted(std::string_view) {}

void AdsCaller::OnFallbackAdFinished(std::string_view, ads::ShowResult result) {
    switch (result) {
        case ads::ShowResult::Failed:
            log_->Warning(kFailedLine);
            break;
        case ads::ShowResult::Skipped:
            break;
        // A skipped video grants nothing and is not logged as an error.
        case ads::ShowResult::Finished:
            DispatchReward();
            break;
    }
}

}  // namespace game
