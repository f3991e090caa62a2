#pragma once

#include <cstdint>
#include <memory>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

struct SqliteCloser {
    void operator()(sqlite3* db) const;
};
struct SqliteFinalizer {
    void operator()(sqlite3_stmt* statement) const;
};
/// An open connection. Statements prepared on it must be destroyed first.
using SqliteDb = std::unique_ptr<sqlite3, SqliteCloser>;
using SqliteStatement = std::unique_ptr<sqlite3_stmt, SqliteFinalizer>;

/// The outcome of a SQLite call: its extended result code and a one-line message.
struct SqliteStatus {
    int code = 0;
    std::string message;

    bool Ok() const { return code == 0; }
    /// The bytes in the file are the problem (not a database, or damaged), as opposed to
    /// access, locking or space, which say nothing about the file itself.
    bool ContentFault() const;
};

/// The connection's current error as a status (Ok when `code` is success).
SqliteStatus StatusOf(sqlite3* db, int code);

/// Runs fixed SQL text of ours to completion, discarding rows. Never given text built from data.
SqliteStatus Exec(sqlite3* db, const char* sql);

/// Prepares fixed SQL text; null (with `status` set) when it fails.
SqliteStatement Prepare(sqlite3* db, const char* sql, SqliteStatus& status);

/// Runs a query of ours whose first row's first column is an integer (a pragma, a count).
SqliteStatus QueryInt(sqlite3* db, const char* sql, int64_t& value);

/// Column `column` of the current row as bytes (text columns, keys with embedded zeros too).
std::string ColumnText(sqlite3_stmt* statement, int column);

}  // namespace platform
