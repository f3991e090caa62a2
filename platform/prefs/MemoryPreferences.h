#pragma once

#include <map>
#include <mutex>

#include "platform/prefs/Preferences.h"

namespace platform {

/// Key to value, ordered by key bytes; lookups take string_view without a copy.
using PreferenceMap = std::map<std::string, int32_t, std::less<>>;

/// A store that lives only as long as the process: the test double, and the fallback when the
/// real store cannot be written (seeded with what could be read, so settings apply this run).
class MemoryPreferences : public IPreferences {
  public:
    explicit MemoryPreferences(PreferenceMap initial = {}) : values_(std::move(initial)) {}

    int32_t GetInt(std::string_view key) override;
    void SetInt(std::string_view key, int32_t value) override;
    int32_t AddInt(std::string_view key, int64_t delta) override;
    std::vector<std::pair<std::string, int32_t>> Written() override;
    bool Persistent() const override { return false; }

  private:
    std::mutex mutex_;
    PreferenceMap values_;
};

}  // namespace platform
