#include "platform/prefs/MemoryPreferences.h"

namespace platform {

int32_t MemoryPreferences::GetInt(std::string_view key) {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    return it == values_.end() ? 0 : it->second;
}

void MemoryPreferences::SetInt(std::string_view key, int32_t value) {
    std::lock_guard lock(mutex_);
    values_.insert_or_assign(std::string(key), value);
}

std::vector<std::pair<std::string, int32_t>> MemoryPreferences::Written() {
    std::lock_guard lock(mutex_);
    return {values_.begin(), values_.end()};
}

}  // namespace platform
