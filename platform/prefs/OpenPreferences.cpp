#include <sqlite3.h>

#include <filesystem>

#include "platform/prefs/KeepAside.h"
#include "platform/prefs/Preferences.h"
#include "platform/prefs/SqlitePreferences.h"
#include "platform/prefs/StoreSchema.h"
#include "platform/services/Log.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// How long a write waits for another process holding the file before it fails: long enough to
// outlast another process's commit, short enough that a stuck one does not hang the game.
constexpr int kBusyTimeoutMs = 2000;

enum class Outcome { Ready, Broken, Unavailable };

struct Attempt {
    Outcome outcome = Outcome::Unavailable;
    std::string reason;
    SqliteDb db;          // Ready only
    StoredValues values;  // Ready: the table; Unavailable: whatever could still be read
};

Attempt Failed(const SqliteStatus& status) {
    return {status.ContentFault() ? Outcome::Broken : Outcome::Unavailable, status.message, {}, {}};
}

Attempt TryOpen(const std::string& path) {
    sqlite3* raw = nullptr;
    const int opened =
        sqlite3_open_v2(path.c_str(), &raw,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    SqliteDb db(raw);
    if (opened != SQLITE_OK) return Failed(StatusOf(raw, opened));
    sqlite3_extended_result_codes(raw, 1);
    sqlite3_busy_timeout(raw, kBusyTimeoutMs);

    const StoreInspection inspection = InspectStore(raw);
    if (!inspection.status.Ok()) return Failed(inspection.status);
    if (inspection.kind == StoreKind::Foreign) return {Outcome::Broken, inspection.reason, {}, {}};
    const bool ours = inspection.kind == StoreKind::Ours;

    auto cannotWrite = [&](std::string reason) {
        Attempt attempt{Outcome::Unavailable, std::move(reason), {}, {}};
        if (ours) LoadStore(raw, attempt.values);
        return attempt;
    };
    if (sqlite3_db_readonly(raw, "main") == 1) return cannotWrite("the file is read-only");
    SqliteStatus status = ConfigureDurability(raw);
    if (status.Ok()) status = ours ? ProbeWrite(raw) : CreateStore(raw);
    if (status.ContentFault()) return Failed(status);
    if (!status.Ok()) return cannotWrite(status.message);

    Attempt ready{Outcome::Ready, {}, {}, {}};
    if (status = LoadStore(raw, ready.values); !status.Ok()) return Failed(status);
    ready.db = std::move(db);
    return ready;
}

void ReportOddValues(const std::string& path, const StoredValues& stored, ILog& log) {
    if (stored.oddCount == 0) return;
    log.Warning("preferences: " + std::to_string(stored.oddCount) + " entries in " + path +
                " are not a text key with a 32-bit integer (first: '" + stored.firstOddKey +
                "'); integers beyond the range read clamped, other values read as 0");
}

std::unique_ptr<IPreferences> InMemory(const std::string& path, const std::string& reason,
                                       StoredValues stored, ILog& log) {
    std::string line = "preferences: cannot keep a store at " +
                       (path.empty() ? "(no path)" : path) + " (" + reason +
                       "); the game runs on a store in memory and nothing will persist";
    if (!stored.values.empty())
        line += "; what it holds (" + std::to_string(stored.values.size()) +
                " entries) applies this run";
    log.Error(line);
    ReportOddValues(path, stored, log);
    return std::make_unique<MemoryPreferences>(std::move(stored.values));
}

// Why the thing at `path` cannot be a store before SQLite looks at it; empty when it may be.
std::string NotAFile(const std::string& path) {
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (!fs::exists(status) || fs::is_regular_file(status)) return {};
    return fs::is_directory(status) ? "a folder is in its place" : "it is not a regular file";
}

}  // namespace

std::unique_ptr<IPreferences> OpenPlayerPreferences(const std::string& path, ILog& log,
                                                    std::string (*findDefault)()) {
    if (!path.empty()) return OpenPreferences(path, log);
    const std::string found = findDefault ? findDefault() : std::string();
    if (found.empty())
        return InMemory(found,
                        "no home folder: neither XDG_DATA_HOME nor HOME is an absolute path and "
                        "the user database names none",
                        {}, log);
    return OpenPreferences(found, log);
}

std::unique_ptr<IPreferences> OpenPreferences(const std::string& path, ILog& log) {
    if (path.empty()) return InMemory(path, "no folder for it could be found", {}, log);
    const fs::path parent = fs::path(path).parent_path();
    if (std::error_code error; !parent.empty() && !fs::create_directories(parent, error) && error)
        return InMemory(path, "cannot create " + parent.string() + ": " + error.message(), {}, log);

    for (int round = 0;; ++round) {
        Attempt attempt{Outcome::Broken, NotAFile(path), {}, {}};
        if (attempt.reason.empty()) attempt = TryOpen(path);
        if (attempt.outcome == Outcome::Ready) {
            ReportOddValues(path, attempt.values, log);
            return std::make_unique<SqlitePreferences>(std::move(attempt.db), path,
                                                       std::move(attempt.values.values), log);
        }
        if (attempt.outcome == Outcome::Unavailable)
            return InMemory(path, attempt.reason, std::move(attempt.values), log);
        if (round > 0)
            return InMemory(path, "a fresh store is not usable either: " + attempt.reason, {}, log);

        const AsideResult aside = KeepAside(path, std::chrono::system_clock::now());
        if (!aside.error.empty())
            return InMemory(path,
                            "it is not a usable store (" + attempt.reason +
                                ") and could not be moved aside: " + aside.error,
                            {}, log);
        log.Warning("preferences: " + path + " is not a usable store (" + attempt.reason +
                    "); moved it to " + aside.asidePath + " and started a fresh store");
    }
}

}  // namespace platform
