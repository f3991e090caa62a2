#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/prefs/Preferences.h"

namespace platform {

/// Text items by name, kept by somebody else (the browser's storage for the page's origin).
class IKeyValueStorage {
  public:
    virtual ~IKeyValueStorage() = default;
    /// The item's text; nullopt when there is none or the storage cannot be read.
    virtual std::optional<std::string> Get(std::string_view key) = 0;
    /// False when the storage refused it (full, or switched off by the user).
    virtual bool Set(std::string_view key, std::string_view value) = 0;
};

/// The preferences as one JSON object ({"key": value, ...}) in one storage item, written
/// again whole on every change, so each write is durable when it returns.
/// Opening reads it the way the file store reads its file:
/// - an item that is not such an object is copied aside to `<item>.broken-<UTC time>`, a
///   warning names both, and the store starts fresh;
/// - values that are integers read clamped to the int32 range, any other value reads 0
///   (one warning per open);
/// - a storage that refuses writes leaves a store that keeps this run's values in memory
///   (Persistent() false) with an error line.
/// `storage` and `log` must outlive the store.
class StoragePreferences final : public IPreferences {
  public:
    /// `utcTime` names the copy of a broken item, e.g. "20261224-101500".
    StoragePreferences(IKeyValueStorage& storage, std::string item, ILog& log,
                       std::string_view utcTime);

    int32_t GetInt(std::string_view key) override;
    void SetInt(std::string_view key, int32_t value) override;
    int32_t AddInt(std::string_view key, int64_t delta) override;
    std::vector<std::pair<std::string, int32_t>> Written() override;
    bool Persistent() const override { return persistent_; }

  private:
    void Save();  // with the lock held

    IKeyValueStorage& storage_;
    std::string item_;
    ILog& log_;
    std::mutex mutex_;
    std::map<std::string, int32_t, std::less<>> values_;
    bool persistent_ = true;
};

/// The JSON text of a flat object of integers and back; exposed for the store's tests.
std::string PreferencesToJson(const std::map<std::string, int32_t, std::less<>>& values);
/// Nullopt when `text` is not one JSON object whose values are numbers, strings, booleans or
/// null; `notIntegers` counts the values that read 0 because they are not integers.
std::optional<std::map<std::string, int32_t, std::less<>>> PreferencesFromJson(
    std::string_view text, int& notIntegers);

}  // namespace platform
