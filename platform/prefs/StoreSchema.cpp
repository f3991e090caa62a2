/*
 * Decides whether an open SQLite database can serve as the preferences store, and creates,
 * configures, probes and loads such a store. InspectStore only reads: it compares the two header
 * numbers and the schema, and looks for damage once those match. A failed SQLite call travels as a
 * SqliteStatus, while a finding about a readable file travels as text with an Ok status, so
 * callers must look at both. CreateStore and ProbeWrite stamp header numbers, so they belong after
 * an inspection has accepted the file as empty or ours.
 */
#include "platform/prefs/StoreSchema.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <limits>

namespace platform {
namespace {

std::string Hex(int64_t value) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%08x", static_cast<unsigned>(static_cast<uint32_t>(value)));
    return text;
}

// Leaves `problem` empty when the schema is exactly our one table with its two columns.
SqliteStatus DescribeSchema(sqlite3* db, int& objects, std::string& problem) {
    SqliteStatus status;
    SqliteStatement list =
        Prepare(db, "SELECT type, name FROM sqlite_schema ORDER BY name", status);
    if (!status.Ok()) return status;
    bool ours = false;
    objects = 0;
    int step;
    while ((step = sqlite3_step(list.get())) == SQLITE_ROW) {
        ++objects;
        const std::string type = ColumnText(list.get(), 0);
        const std::string name = ColumnText(list.get(), 1);
        if (type == "table" && name == "preferences") {
            ours = true;
            continue;
        }
        // Everything besides the table is listed, indexes included. A rowid table with a TEXT
        // primary key would be refused here for its automatic index; the WITHOUT ROWID table that
        // CreateStore makes has no such entry.
        problem += (problem.empty() ? "unexpected " : ", ") + type + " '" + name + "'";
    }
    if (status = StatusOf(db, step); !status.Ok()) return status;
    if (!ours) {
        if (problem.empty()) problem = "no preferences table";
        return {};
    }
    if (!problem.empty()) return {};

    SqliteStatement columns = Prepare(db, "PRAGMA table_info(preferences)", status);
    if (!status.Ok()) return status;
    std::string shape;
    while ((step = sqlite3_step(columns.get())) == SQLITE_ROW) {
        // Fields 1, 2 and 5 are the name, the declared type and the position in the primary key, 0
        // for a column outside it. Joining them in order checks names, types, key and column order
        // in one comparison.
        shape += ColumnText(columns.get(), 1) + ":" + ColumnText(columns.get(), 2) + ":" +
                 std::to_string(sqlite3_column_int(columns.get(), 5)) + ";";
    }
    if (status = StatusOf(db, step); !status.Ok()) return status;
    if (shape != "key:TEXT:1;value:INTEGER:0;") {
        problem = "the preferences table has other columns";
        return {};
    }

    // Keys match byte for byte: a key column that compares in another way (ignoring letter
    // case, say) would make "Coins" overwrite "coins".
    int64_t otherCollations = 0;
    // `part.key = 1` keeps to the columns the index compares by; `value` is merely carried along
    // in it.
    status = QueryInt(db,
                      "SELECT count(*) FROM pragma_index_list('preferences') AS list"
                      " JOIN pragma_index_xinfo(list.name) AS part"
                      " WHERE part.key = 1 AND part.coll <> 'BINARY'",
                      otherCollations);
    if (!status.Ok()) return status;
    if (otherCollations > 0)
        problem = "the preferences table matches keys other than byte for byte";
    return {};
}

// Collects the check's findings into one line: its rows hold several lines each, headed by the
// name of the database, which says nothing here.
SqliteStatus QuickCheck(sqlite3* db, std::string& problem) {
    SqliteStatus status;
    SqliteStatement check = Prepare(db, "PRAGMA quick_check(3)", status);
    if (!status.Ok()) return status;
    int step;
    while ((step = sqlite3_step(check.get())) == SQLITE_ROW) {
        const std::string row = ColumnText(check.get(), 0);
        if (row == "ok") continue;
        size_t start = 0;
        while (start < row.size()) {
            // The last line has no newline: find gives npos, min turns it into the row's size, and
            // `start` then passes the end and stops the loop.
            const size_t end = std::min(row.find('\n', start), row.size());
            const std::string line = row.substr(start, end - start);
            start = end + 1;
            if (line.empty() || line.starts_with("*** ")) continue;
            problem += (problem.empty() ? "quick check failed: " : "; ") + line;
        }
    }
    // Damage that was found is no failed call: it returns Ok with `problem` filled.
    return StatusOf(db, step);
}

}  // namespace

StoreInspection InspectStore(sqlite3* db) {
    StoreInspection result;
    int64_t applicationId = 0;
    int64_t version = 0;
    int objects = 0;
    std::string schemaProblem;
    if (result.status = QueryInt(db, "PRAGMA application_id", applicationId); !result.status.Ok())
        return result;
    if (result.status = QueryInt(db, "PRAGMA user_version", version); !result.status.Ok())
        return result;
    if (result.status = DescribeSchema(db, objects, schemaProblem); !result.status.Ok())
        return result;

    // Must come before the other tests, since a new file also has a foreign application id and
    // lacks the table. All three must be zero: with a single object in it, the file counts as
    // another program's.
    if (applicationId == 0 && version == 0 && objects == 0) {
        result.kind = StoreKind::Empty;
        return result;
    }
    if (applicationId != kPreferencesApplicationId) {
        result.reason = "a database of another program (application id " + Hex(applicationId) +
                        (schemaProblem.empty() ? "" : ", " + schemaProblem) + ")";
        return result;
    }
    // Tested before the schema problem, so that a store of another version is reported by its
    // number and not by its differing columns.
    if (version != kPreferencesSchemaVersion) {
        result.reason = "schema version " + std::to_string(version) + ", this game reads " +
                        std::to_string(kPreferencesSchemaVersion);
        return result;
    }
    if (!schemaProblem.empty()) {
        result.reason = schemaProblem;
        return result;
    }
    std::string damage;
    // Left for last because it reads through the database, which is worth doing only for a file
    // that is otherwise ours.
    if (result.status = QuickCheck(db, damage); !result.status.Ok()) return result;
    if (!damage.empty()) {
        result.reason = damage;
        return result;
    }
    result.kind = StoreKind::Ours;
    return result;
}

SqliteStatus ConfigureDurability(sqlite3* db) {
    int64_t ignored = 0;
    if (SqliteStatus status = QueryInt(db, "PRAGMA journal_mode = DELETE", ignored); !status.Ok())
        return status;
    return Exec(db, "PRAGMA synchronous = EXTRA");
}

SqliteStatus CreateStore(sqlite3* db) {
    // IF NOT EXISTS: two copies started on a new file at once both find it empty, and the
    // second to take the lock finds the table made.
    const std::string sql =
        "BEGIN IMMEDIATE;"
        "PRAGMA application_id = " +
        std::to_string(kPreferencesApplicationId) +
        ";"
        "PRAGMA user_version = " +
        std::to_string(kPreferencesSchemaVersion) +
        ";"
        "CREATE TABLE IF NOT EXISTS preferences("
        "  key TEXT PRIMARY KEY NOT NULL,"
        "  value INTEGER NOT NULL"
        ") WITHOUT ROWID;"
        "COMMIT;";
    SqliteStatus status = Exec(db, sql.c_str());
    // sqlite3_exec stops at the first failing statement and can leave the transaction open, which
    // would block later ones on this connection. `status` already holds its own copy of the
    // message, so the rollback cannot replace it, and a rollback with nothing to undo is ignored.
    if (!status.Ok()) Exec(db, "ROLLBACK");
    return status;
}

// Finds out whether the file takes a commit by writing the version it should already have, so the
// stored content keeps its meaning. On a file of another version this would change the number.
SqliteStatus ProbeWrite(sqlite3* db) {
    const std::string sql =
        "BEGIN IMMEDIATE; PRAGMA user_version = " + std::to_string(kPreferencesSchemaVersion) +
        "; COMMIT;";
    SqliteStatus status = Exec(db, sql.c_str());
    if (!status.Ok()) Exec(db, "ROLLBACK");
    return status;
}

SqliteStatus LoadStore(sqlite3* db, StoredValues& out) {
    SqliteStatus status;
    SqliteStatement rows = Prepare(db, "SELECT key, value FROM preferences", status);
    if (!status.Ok()) return status;
    int step;
    while ((step = sqlite3_step(rows.get())) == SQLITE_ROW) {
        std::string key = ColumnText(rows.get(), 0);
        const bool keyIsText = sqlite3_column_type(rows.get(), 0) == SQLITE_TEXT;
        int32_t value = 0;
        bool odd = !keyIsText;
        if (sqlite3_column_type(rows.get(), 1) == SQLITE_INTEGER) {
            const int64_t raw = sqlite3_column_int64(rows.get(), 1);
            // 3000000000 is stored as 2147483647 and marks the row odd; a value of another type
            // stays 0 and is odd too.
            const int64_t clamped = std::clamp<int64_t>(raw, std::numeric_limits<int32_t>::min(),
                                                        std::numeric_limits<int32_t>::max());
            value = int32_t(clamped);
            odd = odd || clamped != raw;
        } else {
            odd = true;
        }
        // The count is tested before it rises, so only the first odd row leaves its key.
        if (odd && out.oddCount++ == 0) out.firstOddKey = key;
        if (keyIsText) out.values.insert_or_assign(std::move(key), value);
    }
    // When a step fails midway, `out` keeps the rows read so far, so it must not be used unless
    // the status is Ok.
    return StatusOf(db, step);
}

}  // namespace platform
