#pragma once

#include <string>
#include <string_view>

namespace game::keys {

// Every key of the preferences store, written exactly as stored. A key never written reads 0.
inline constexpr std::string_view kCoins = "Coins";
inline constexpr std::string_view kCoinsReward = "CoinsReward";
inline constexpr std::string_view kRewardContinue = "RewardContinue";
inline constexpr std::string_view kGiveContinueReward = "GiveContinueReward";
inline constexpr std::string_view kApplySkin = "ApplySkin";
inline constexpr std::string_view kAudioVolume = "AudioVolume";
inline constexpr std::string_view kMode = "Mode";
inline constexpr std::string_view kFirstTimePlay = "FirstTimePlay";

/// Ownership of a face that costs coins: "Face4" ... "Face20" (no space).
inline std::string Face(int number) {
    return "Face" + std::to_string(number);
}
inline constexpr int kFirstPaidFace = 4;
inline constexpr int kLastFace = 20;

}  // namespace game::keys
