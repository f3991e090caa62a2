#include "platform/prefs/SqlitePreferences.h"

#include <sqlite3.h>

#include "platform/prefs/StoreSchema.h"
#include "platform/services/Log.h"

namespace platform {

SqlitePreferences::SqlitePreferences(SqliteDb db, std::string path, PreferenceMap values, ILog& log)
    : db_(std::move(db)), path_(std::move(path)), values_(std::move(values)), log_(log) {
    upsert_ = Prepare(db_.get(), kUpsertSql, prepareStatus_);
}

int32_t SqlitePreferences::GetInt(std::string_view key) {
    std::lock_guard lock(mutex_);
    const auto it = values_.find(key);
    return it == values_.end() ? 0 : it->second;
}

void SqlitePreferences::SetInt(std::string_view key, int32_t value) {
    std::lock_guard lock(mutex_);
    Store(key, value);
}

int32_t SqlitePreferences::AddInt(std::string_view key, int64_t delta) {
    std::lock_guard lock(mutex_);
    const auto it = values_.find(key);
    const int32_t sum = SaturatingAdd(it == values_.end() ? 0 : it->second, delta);
    Store(key, sum);
    return sum;
}

void SqlitePreferences::Store(std::string_view key, int32_t value) {
    values_.insert_or_assign(std::string(key), value);
    const SqliteStatus status = Save(key, value);
    if (status.Ok() || writeFailureLogged_) return;
    writeFailureLogged_ = true;
    log_.Error("preferences: saving '" + std::string(key) + "' to " + path_ + " failed (" +
               status.message +
               "); the game keeps this run's changes in memory, and changes that fail to save "
               "are lost when it closes");
}

std::vector<std::pair<std::string, int32_t>> SqlitePreferences::Written() {
    std::lock_guard lock(mutex_);
    return {values_.begin(), values_.end()};
}

SqliteStatus SqlitePreferences::Save(std::string_view key, int32_t value) {
    if (!upsert_) return prepareStatus_;
    sqlite3_stmt* statement = upsert_.get();
    // A null pointer would bind SQL NULL, and the empty key is a key like any other.
    const char* bytes = key.empty() ? "" : key.data();
    sqlite3_bind_text64(statement, 1, bytes, key.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    sqlite3_bind_int(statement, 2, value);
    const int step = sqlite3_step(statement);
    SqliteStatus status = StatusOf(db_.get(), step);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return status;
}

}  // namespace platform
