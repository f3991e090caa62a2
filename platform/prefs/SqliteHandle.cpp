/*
 * Wraps the SQLite C calls so that handles free themselves and outcomes travel as SqliteStatus
 * values. Exec, Prepare and QueryInt pass their result codes through StatusOf, which copies the
 * message at once, because a later call on the connection can overwrite it. Code that reads rows
 * steps a prepared statement itself and takes text fields with ColumnText.
 */
#include "platform/prefs/SqliteHandle.h"

#include <sqlite3.h>

namespace platform {
namespace {

// SQLite words these as a vague "attempt to write a readonly database"; say what happened.
const char* Plainly(int code) {
    switch (code) {
        case SQLITE_READONLY_DBMOVED:
            return "the file was moved or removed while open";
        case SQLITE_READONLY_DIRECTORY:
            return "the folder is read-only, so no journal can be made beside the file";
        default:
            return nullptr;
    }
}

}  // namespace

void SqliteCloser::operator()(sqlite3* db) const {
    sqlite3_close_v2(db);
}

void SqliteFinalizer::operator()(sqlite3_stmt* statement) const {
    sqlite3_finalize(statement);
}

bool SqliteStatus::ContentFault() const {
    // An extended code keeps its primary code in the low byte: SQLITE_CORRUPT_INDEX, 779, masks to
    // 11, which is SQLITE_CORRUPT.
    const int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

SqliteStatus StatusOf(sqlite3* db, int code) {
    if (code == SQLITE_OK || code == SQLITE_ROW || code == SQLITE_DONE) return {};
    const char* plainly = Plainly(code);
    std::string message = plainly ? plainly : db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    for (char& c : message)
        if (c == '\n' || c == '\r') c = ' ';
    return {code, std::move(message)};
}

SqliteStatus Exec(sqlite3* db, const char* sql) {
    return StatusOf(db, sqlite3_exec(db, sql, nullptr, nullptr, nullptr));
}

SqliteStatement Prepare(sqlite3* db, const char* sql, SqliteStatus& status) {
    sqlite3_stmt* raw = nullptr;
    status = StatusOf(db, sqlite3_prepare_v2(db, sql, -1, &raw, nullptr));
    return SqliteStatement(raw);
}

SqliteStatus QueryInt(sqlite3* db, const char* sql, int64_t& value) {
    SqliteStatus status;
    SqliteStatement statement = Prepare(db, sql, status);
    if (!status.Ok()) return status;
    const int step = sqlite3_step(statement.get());
    if (step != SQLITE_ROW) {
        status = StatusOf(db, step);
        // A query without rows ends in SQLITE_DONE, which StatusOf counts as success; `value` was
        // never set, so the caller must see an error.
        if (status.Ok()) status = {SQLITE_ERROR, "no row"};
        return status;
    }
    value = sqlite3_column_int64(statement.get(), 0);
    return {};
}

std::string ColumnText(sqlite3_stmt* statement, int column) {
    const auto* text = sqlite3_column_text(statement, column);
    // Asked after sqlite3_column_text, which may convert the value and so change its size.
    const int size = sqlite3_column_bytes(statement, column);
    return text ? std::string(reinterpret_cast<const char*>(text), size_t(size)) : std::string();
}

}  // namespace platform
