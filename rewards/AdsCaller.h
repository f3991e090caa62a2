#pragma once

#include <string>
#include <string_view>

#include "platform/ads/FallbackAdService.h"
#include "platform/ads/PrimaryAdService.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace platform {
class ILog;
class IPreferences;
namespace ads {
struct AdServices;
}
}  // namespace platform

namespace game {

/// The broker between the game and the two rewarded-video services: shows a video on request
/// and hands out the reward that the requester announced through the preferences store
/// ("RewardContinue" or "CoinsReward"). One broker serves the whole run: the first one made
/// survives every scene reload, and the copy that comes with each reload removes itself.
///
/// The services call the handlers below from their own thread. The handlers touch nothing but
/// the store and the log, which are safe to use from there; everything that reacts to a
/// reward polls the store in its frame tick.
class AdsCaller : public platform::ComponentOf<AdsCaller>, public platform::ads::IFallbackListener {
  public:
    static constexpr std::string_view kPlacement = "rewardedVideo";
    static constexpr std::string_view kFailedLine = "The ad did not finish due to an error.";

    AdsCaller() = default;
    AdsCaller(const AdsCaller& other);
    ~AdsCaller() override;
    const char* TypeName() const override { return "AdsCaller"; }

    /// The one live broker of the run.
    static platform::Ref<AdsCaller> Instance;

    /// The current primary video; replaced by each request.
    platform::ads::RewardedVideoId Primary_Rewarded_Ad;
    /// Ad unit given to the primary service; set in the scene.
    std::string Primary_Rewarded_ID;
    /// Game given to the fallback service; set in the scene.
    std::string Fallback_Game_ID;
    /// Test videos from the fallback service.
    bool TestMode = false;

    void Created() override;
    void BeforeFirstFrame() override;

    /// A new primary video object, with the broker's notifications, asked to load.
    void Request_Primary_Rewarded_Ad();
    /// A video from whichever service has one ready: the primary first, else the fallback.
    void Show_Rewarded_Ad_Choice();
    /// The primary service's video, if it is loaded; never the fallback.
    void Show_Primary_Rewarded_Ad();
    /// The fallback service's placement, if it is ready.
    void Show_Fallback_Rewarded_Ad();

    // The primary service's notifications.
    void HandleUserEarnedReward(platform::ads::RewardedVideoId sender,
                                const platform::ads::Reward& reward);
    void HandleRewardedAdLoaded(platform::ads::RewardedVideoId sender,
                                const platform::ads::AdEventArgs& args);
    void HandleRewardedAdClosed(platform::ads::RewardedVideoId sender,
                                const platform::ads::AdEventArgs& args);

    // The fallback service's notifications.
    void OnFallbackAdReady(std::string_view placementId) override;
    void OnFallbackAdError(std::string_view message) override;
    void OnFallbackAdStarted(std::string_view placementId) override;
    void OnFallbackAdFinished(std::string_view placementId,
                              platform::ads::ShowResult result) override;

    /// True for the broker that serves the run (it talks to the services).
    bool Serving() const { return services_ != nullptr; }

  private:
    /// Hands out what the requester announced: the continue, then the coins.
    void DispatchReward();
    void Detach();

    // Set before the first notification can come and never changed after, so the service
    // thread reads them without a lock.
    const platform::ads::AdServices* services_ = nullptr;
    platform::IPreferences* preferences_ = nullptr;
    platform::ILog* log_ = nullptr;
    bool listening_ = false;
};

}  // namespace game
