#pragma once

#include <mutex>

#include "platform/prefs/MemoryPreferences.h"
#include "platform/prefs/SqliteHandle.h"

namespace platform {

/// The persistent store: one SQLite file, one committed UPSERT per SetInt.
///
/// Reads come from a copy of the table loaded at open and kept up to date by every write, so a
/// read never waits on the disk and never fails; another process writing the same file is seen
/// on the next open. A write that fails (disk full, file removed or moved) is logged once and
/// kept in that copy, so the game stays consistent for the rest of the run.
class SqlitePreferences final : public IPreferences {
  public:
    /// `db` holds our schema and is writable; `values` is its table as loaded. `path` is for log
    /// lines only. `log` must outlive the store.
    SqlitePreferences(SqliteDb db, std::string path, PreferenceMap values, ILog& log);

    int32_t GetInt(std::string_view key) override;
    void SetInt(std::string_view key, int32_t value) override;
    int32_t AddInt(std::string_view key, int64_t delta) override;
    std::vector<std::pair<std::string, int32_t>> Written() override;
    bool Persistent() const override { return true; }

  private:
    /// Keeps the value and saves it; the caller holds the lock.
    void Store(std::string_view key, int32_t value);
    SqliteStatus Save(std::string_view key, int32_t value);

    std::mutex mutex_;
    SqliteDb db_;
    SqliteStatement upsert_;  // null when it could not be prepared; every write then fails
    SqliteStatus prepareStatus_;
    std::string path_;
    PreferenceMap values_;
    ILog& log_;
    bool writeFailureLogged_ = false;
};

}  // namespace platform
