#pragma once

#include <chrono>
#include <mutex>

#include "platform/prefs/MemoryPreferences.h"
#include "platform/prefs/SqliteHandle.h"

namespace platform {

/// The persistent store: one SQLite file, one committed statement per write.
///
/// Reads come from a copy of the table, so a read never waits on the disk and never fails.
/// Another process may write the same file (a second copy of the game): at most once per
/// kRefreshInterval a read asks SQLite whether the file changed since this connection last
/// looked (a counter in memory when nothing changed), and reloads the copy when it did. An
/// addition is done by the file itself, so two copies adding at once both count.
/// A write that fails (disk full, file removed or moved) is logged, counted and kept in the
/// copy, so the game stays consistent for the rest of the run.
class SqlitePreferences final : public IPreferences {
  public:
    /// How stale the copy may be with respect to another process's writes.
    static constexpr std::chrono::milliseconds kRefreshInterval{15};

    /// `db` holds our schema and is writable; `values` is its table as loaded. `path` is for log
    /// lines only. `log` must outlive the store.
    SqlitePreferences(SqliteDb db, std::string path, PreferenceMap values, ILog& log);

    int32_t GetInt(std::string_view key) override;
    void SetInt(std::string_view key, int32_t value) override;
    int32_t AddInt(std::string_view key, int64_t delta) override;
    std::vector<std::pair<std::string, int32_t>> Written() override;
    bool Persistent() const override { return true; }
    int64_t FailedWrites() const override;

  private:
    // The caller holds the lock for all of these.
    void RefreshIfDue();
    void Reload();
    SqliteStatus Save(std::string_view key, int32_t value);
    SqliteStatus SaveSum(std::string_view key, int64_t delta, int32_t& sum);
    void Saved(std::string_view key, int32_t value);
    void Failed(std::string_view key, int32_t value, const SqliteStatus& status);

    mutable std::mutex mutex_;
    SqliteDb db_;
    // Null when they could not be prepared; every write (or refresh) then fails.
    SqliteStatement upsert_, add_, dataVersion_;
    SqliteStatus prepareStatus_;
    std::string path_;
    PreferenceMap values_;
    // Values whose save failed: they win over the file when the copy is reloaded.
    PreferenceMap unsaved_;
    ILog& log_;
    int64_t failedWrites_ = 0;
    int64_t dataVersionSeen_ = 0;
    std::chrono::steady_clock::time_point nextRefresh_;
};

}  // namespace platform
