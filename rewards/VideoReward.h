#pragma once

#include <cstdint>

namespace game {

/// Coins that one rewarded video asked for from the shop pays: what the offers promise and what
/// the broker adds to the balance, whatever amount the advertising service reports.
inline constexpr int32_t kVideoRewardCoins = 500;

}  // namespace game
