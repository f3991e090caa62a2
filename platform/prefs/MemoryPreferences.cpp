/*
 * Keeps the values in a sorted map behind one mutex, held for the whole of each map operation, so
 * AddInt's read and write stay together.
 */
#include "platform/prefs/MemoryPreferences.h"

#include <algorithm>
#include <limits>

namespace platform {

int32_t MemoryPreferences::GetInt(std::string_view key) {
    std::lock_guard lock(mutex_);
    // Looking up with find adds no entry, so a key that was only read stays out of Written.
    auto it = values_.find(key);
    return it == values_.end() ? 0 : it->second;
}

void MemoryPreferences::SetInt(std::string_view key, int32_t value) {
    std::lock_guard lock(mutex_);
    values_.insert_or_assign(std::string(key), value);
}

int32_t MemoryPreferences::AddInt(std::string_view key, int64_t delta) {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    const int32_t sum = SaturatingAdd(it == values_.end() ? 0 : it->second, delta);
    values_.insert_or_assign(std::string(key), sum);
    return sum;
}

// With value 2147483647 and delta -5000000000, the delta clamps to -4294967295 and the sum is
// -2147483648, the same as without the first clamp.
int32_t SaturatingAdd(int32_t value, int64_t delta) {
    constexpr int64_t kMin = std::numeric_limits<int32_t>::min();
    constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
    // Clamp the delta first, so the 64-bit sum itself cannot overflow.
    delta = std::clamp(delta, kMin - kMax, kMax - kMin);
    return int32_t(std::clamp(int64_t(value) + delta, kMin, kMax));
}

std::vector<std::pair<std::string, int32_t>> MemoryPreferences::Written() {
    std::lock_guard lock(mutex_);
    return {values_.begin(), values_.end()};
}

}  // namespace platform
