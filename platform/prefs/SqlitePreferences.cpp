#include "platform/prefs/SqlitePreferences.h"

#include <sqlite3.h>

#include <algorithm>
#include <limits>

#include "platform/prefs/StoreSchema.h"
#include "platform/services/Log.h"

namespace platform {
namespace {

void BindKey(sqlite3_stmt* statement, std::string_view key) {
    // A null pointer would bind SQL NULL, and the empty key is a key like any other.
    const char* bytes = key.empty() ? "" : key.data();
    sqlite3_bind_text64(statement, 1, bytes, key.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

// Steps a statement of ours to its end (its commit, for a write), keeping the first row's first
// column in `first` when there is one.
SqliteStatus Run(sqlite3* db, sqlite3_stmt* statement, int64_t* first = nullptr) {
    int step;
    while ((step = sqlite3_step(statement)) == SQLITE_ROW)
        if (first) *first = sqlite3_column_int64(statement, 0);
    SqliteStatus status = StatusOf(db, step);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return status;
}

}  // namespace

SqlitePreferences::SqlitePreferences(SqliteDb db, std::string path, PreferenceMap values, ILog& log)
    : db_(std::move(db)), path_(std::move(path)), values_(std::move(values)), log_(log) {
    upsert_ = Prepare(db_.get(), kUpsertSql, prepareStatus_);
    if (prepareStatus_.Ok()) add_ = Prepare(db_.get(), kAddSql, prepareStatus_);
    if (prepareStatus_.Ok())
        dataVersion_ = Prepare(db_.get(), "PRAGMA data_version", prepareStatus_);
    if (dataVersion_) Run(db_.get(), dataVersion_.get(), &dataVersionSeen_);
    nextRefresh_ = std::chrono::steady_clock::now() + kRefreshInterval;
}

int32_t SqlitePreferences::GetInt(std::string_view key) {
    std::lock_guard lock(mutex_);
    RefreshIfDue();
    const auto it = values_.find(key);
    return it == values_.end() ? 0 : it->second;
}

void SqlitePreferences::SetInt(std::string_view key, int32_t value) {
    std::lock_guard lock(mutex_);
    if (const SqliteStatus status = Save(key, value); !status.Ok())
        Failed(key, value, status);
    else
        Saved(key, value);
}

int32_t SqlitePreferences::AddInt(std::string_view key, int64_t delta) {
    std::lock_guard lock(mutex_);
    int32_t sum = 0;
    if (const SqliteStatus status = SaveSum(key, delta, sum); !status.Ok()) {
        // The file could not add: add to what this run knows, so the game stays consistent.
        const auto it = values_.find(key);
        sum = SaturatingAdd(it == values_.end() ? 0 : it->second, delta);
        Failed(key, sum, status);
    } else {
        Saved(key, sum);
    }
    return sum;
}

std::vector<std::pair<std::string, int32_t>> SqlitePreferences::Written() {
    std::lock_guard lock(mutex_);
    RefreshIfDue();
    return {values_.begin(), values_.end()};
}

int64_t SqlitePreferences::FailedWrites() const {
    std::lock_guard lock(mutex_);
    return failedWrites_;
}

void SqlitePreferences::RefreshIfDue() {
    const auto now = std::chrono::steady_clock::now();
    if (now < nextRefresh_ || !dataVersion_) return;
    nextRefresh_ = now + kRefreshInterval;
    // The version moves only when another connection commits; our own writes leave it alone.
    int64_t version = dataVersionSeen_;
    if (!Run(db_.get(), dataVersion_.get(), &version).Ok() || version == dataVersionSeen_) return;
    dataVersionSeen_ = version;
    Reload();
}

void SqlitePreferences::Reload() {
    StoredValues stored;
    // A file that cannot be read now keeps the copy as it is; a later write will say so.
    if (!LoadStore(db_.get(), stored).Ok()) return;
    for (const auto& [key, value] : unsaved_)
        stored.values.insert_or_assign(key, value);
    values_ = std::move(stored.values);
}

SqliteStatus SqlitePreferences::Save(std::string_view key, int32_t value) {
    if (!upsert_) return prepareStatus_;
    BindKey(upsert_.get(), key);
    sqlite3_bind_int(upsert_.get(), 2, value);
    return Run(db_.get(), upsert_.get());
}

SqliteStatus SqlitePreferences::SaveSum(std::string_view key, int64_t delta, int32_t& sum) {
    if (!add_) return prepareStatus_;
    constexpr int64_t kSpan =
        int64_t(std::numeric_limits<int32_t>::max()) - std::numeric_limits<int32_t>::min();
    BindKey(add_.get(), key);
    sqlite3_bind_int64(add_.get(), 2, std::clamp(delta, -kSpan, kSpan));
    int64_t stored = 0;
    const SqliteStatus status = Run(db_.get(), add_.get(), &stored);
    sum = int32_t(stored);
    return status;
}

void SqlitePreferences::Saved(std::string_view key, int32_t value) {
    values_.insert_or_assign(std::string(key), value);
    if (const auto it = unsaved_.find(key); it != unsaved_.end()) unsaved_.erase(it);
}

void SqlitePreferences::Failed(std::string_view key, int32_t value, const SqliteStatus& status) {
    values_.insert_or_assign(std::string(key), value);
    unsaved_.insert_or_assign(std::string(key), value);
    ++failedWrites_;
    log_.Error("preferences: saving '" + std::string(key) + "' = " + std::to_string(value) +
               " to " + path_ + " failed (" + status.message +
               "); the game keeps it in memory for this run, and it is lost when the game closes");
}

}  // namespace platform
