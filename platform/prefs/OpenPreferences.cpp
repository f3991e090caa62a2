#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <thread>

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

// Waits out another copy of the game holding the file, polling every millisecond: SQLite's own
// timeout backs off to 100 ms between tries, so a copy that saves again and again (each save is
// a few milliseconds of syncing) takes the lock back every time and starves a waiting one.
int WaitForLock(void*, int tries) {
    if (tries >= kBusyTimeoutMs) return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return 1;
}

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
    // SQLite takes a file too short for its header for an empty database and would write over
    // it; only a file with nothing in it is new.
    std::error_code sizeError;
    const uintmax_t size = fs::file_size(path, sizeError);
    const bool hadBytes = !sizeError && size > 0;
    sqlite3* raw = nullptr;
    const int opened =
        sqlite3_open_v2(path.c_str(), &raw,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    SqliteDb db(raw);
    if (opened != SQLITE_OK) return Failed(StatusOf(raw, opened));
    sqlite3_extended_result_codes(raw, 1);
    sqlite3_busy_handler(raw, WaitForLock, nullptr);

    const StoreInspection inspection = InspectStore(raw);
    if (!inspection.status.Ok()) return Failed(inspection.status);
    if (inspection.kind == StoreKind::Foreign) return {Outcome::Broken, inspection.reason, {}, {}};
    if (inspection.kind == StoreKind::Empty && hadBytes)
        return {Outcome::Broken, std::to_string(size) + " bytes that are not a database", {}, {}};
    const bool ours = inspection.kind == StoreKind::Ours;

    auto cannotWrite = [&](std::string reason) {
        Attempt attempt{Outcome::Unavailable, std::move(reason), {}, {}};
        if (ours) LoadStore(raw, attempt.values);
        return attempt;
    };
    if (sqlite3_db_readonly(raw, "main") == 1) return cannotWrite("the file is read-only");
    SqliteStatus status = ConfigureDurability(raw);
    if (status.Ok()) status = ours ? ProbeWrite(raw) : CreateStore(raw);
    // Another copy of the game writing the file right now shows that it can be written.
    if (ours && (status.code & 0xff) == SQLITE_BUSY) status = {};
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
    if (fs::is_directory(status)) return "it is a folder";
    if (fs::is_block_file(status) || fs::is_character_file(status)) return "it is a device";
    if (fs::is_fifo(status)) return "it is a pipe";
    if (fs::is_socket(status)) return "it is a socket";
    return "it is not a regular file";
}

// Whether the file was written by this game's store: SQLite's header with our application id,
// or a beginning of that header cut short (a store that never got past its first bytes).
bool CarriesOurMarks(const std::string& path) {
    static constexpr char kMagic[] = "SQLite format 3";  // and its terminating zero
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    unsigned char header[72] = {};
    const size_t got = std::fread(header, 1, sizeof header, file);
    std::fclose(file);
    const size_t magicSize = sizeof kMagic;
    if (std::memcmp(header, kMagic, std::min(got, magicSize)) != 0) return false;
    if (got < sizeof header) return true;
    const uint32_t id = uint32_t(header[68]) << 24 | uint32_t(header[69]) << 16 |
                        uint32_t(header[70]) << 8 | uint32_t(header[71]);
    return id == uint32_t(kPreferencesApplicationId);
}

OpenedPreferences Refused(const std::string& path, const std::string& why, bool notAFile) {
    return {nullptr, "preferences: " + path + " cannot hold the store: " + why, notAFile};
}

}  // namespace

OpenedPreferences OpenPreferencesAt(const std::string& path, StorePlace place, ILog& log) {
    if (path.empty())
        return {InMemory(path, "no folder for it could be found", {}, log), {}, false};
    if (path.back() == '/')
        return Refused(path, "the name ends in '/', so it names a folder; give a file name", true);
    if (const std::string why = NotAFile(path); !why.empty())
        return Refused(path, why + "; only a file can be the store, and it was left alone", true);
    const fs::path parent = fs::path(path).parent_path();
    if (std::error_code error; !parent.empty() && !fs::create_directories(parent, error) && error)
        return {
            InMemory(path, "cannot create " + parent.string() + ": " + error.message(), {}, log),
            {},
            false};

    auto ready = [](std::unique_ptr<IPreferences> store) {
        return OpenedPreferences{std::move(store), {}, false};
    };
    for (int round = 0;; ++round) {
        // Checked again: something else may have been put there since.
        if (const std::string why = NotAFile(path); !why.empty())
            return Refused(path, why + "; only a file can be the store, and it was left alone",
                           true);
        Attempt attempt = TryOpen(path);
        if (attempt.outcome == Outcome::Ready) {
            ReportOddValues(path, attempt.values, log);
            return ready(std::make_unique<SqlitePreferences>(
                std::move(attempt.db), path, std::move(attempt.values.values), log));
        }
        if (attempt.outcome == Outcome::Unavailable)
            return ready(InMemory(path, attempt.reason, std::move(attempt.values), log));
        if (round > 0)
            return ready(
                InMemory(path, "a fresh store is not usable either: " + attempt.reason, {}, log));
        if (place == StorePlace::Named && !CarriesOurMarks(path))
            return Refused(path,
                           "it is not a preferences store of this game (" + attempt.reason +
                               "); it was left as it is: name a new file or a store of ours",
                           false);

        const AsideResult aside = KeepAside(path, std::chrono::system_clock::now());
        if (!aside.error.empty())
            return ready(InMemory(path,
                                  "it is not a usable store (" + attempt.reason +
                                      ") and could not be moved aside: " + aside.error,
                                  {}, log));
        log.Warning("preferences: " + path + " is not a usable store (" + attempt.reason +
                    "); moved it to " + aside.asidePath + " and started a fresh store");
    }
}

std::unique_ptr<IPreferences> OpenPreferences(const std::string& path, ILog& log) {
    OpenedPreferences opened = OpenPreferencesAt(path, StorePlace::GameFolder, log);
    if (opened.store) return std::move(opened.store);
    log.Error(opened.refusal + "; the game runs on a store in memory and nothing will persist");
    return std::make_unique<MemoryPreferences>();
}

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

}  // namespace platform
