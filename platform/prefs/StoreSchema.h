#pragma once

#include <cstdint>
#include <string>

#include "platform/prefs/MemoryPreferences.h"
#include "platform/prefs/SqliteHandle.h"

namespace platform {

/// Written to the file header so a store of ours is told apart from any other database ("SnAr").
constexpr int32_t kPreferencesApplicationId = 0x536E4172;
constexpr int64_t kPreferencesSchemaVersion = 1;

/// What a readable database holds.
enum class StoreKind {
    Empty,    // no header marks and no tables: a new file (or a zero-length one)
    Ours,     // our marks, our one table, and it passes the quick check
    Foreign,  // anything else; `reason` says what
};

struct StoreInspection {
    SqliteStatus status;  // not Ok when the file could not be read at all
    StoreKind kind = StoreKind::Foreign;
    std::string reason;
};

/// Reads the header marks and the schema, and runs the quick check on a store of ours.
StoreInspection InspectStore(sqlite3* db);

/// Rollback journal with directory syncs: a committed write survives a killed process and a
/// power loss (the journal's removal is synced, so a commit is never rolled back afterwards).
SqliteStatus ConfigureDurability(sqlite3* db);

/// Writes our marks and table in one transaction.
SqliteStatus CreateStore(sqlite3* db);

/// A throwaway committed write of the header, so an unwritable folder (no room for the journal)
/// or file shows up now rather than on the first setting the player changes.
SqliteStatus ProbeWrite(sqlite3* db);

struct StoredValues {
    PreferenceMap values;
    int oddCount = 0;  // rows whose value was clamped or read as 0, or whose key is not text
    std::string firstOddKey;
};

/// Every row of our table. Integers beyond int32 are clamped; other value types read as 0;
/// rows with a key that is not text are skipped.
SqliteStatus LoadStore(sqlite3* db, StoredValues& out);

/// The UPSERT of one key: ?1 key (text), ?2 value.
constexpr const char* kUpsertSql =
    "INSERT INTO preferences(key, value) VALUES(?1, ?2) "
    "ON CONFLICT(key) DO UPDATE SET value = excluded.value";

/// The addition to one key in one statement, so no other connection comes between its read and
/// its write: ?1 key (text), ?2 delta, already clamped to +-2^32 so the sum of two 32-bit values
/// cannot overflow. The sum saturates at the int32 limits; a stored value that is not an integer
/// counts as 0, one beyond the range as its limit (as a read sees them). Returns the new value.
constexpr const char* kAddSql =
    "INSERT INTO preferences(key, value) VALUES(?1, max(-2147483648, min(2147483647, ?2))) "
    "ON CONFLICT(key) DO UPDATE SET value = max(-2147483648, min(2147483647, "
    "max(-2147483648, min(2147483647, iif(typeof(value) = 'integer', value, 0))) + ?2)) "
    "RETURNING value";

}  // namespace platform
