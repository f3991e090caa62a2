#pragma once

#include <chrono>
#include <string>

namespace platform {

struct AsideResult {
    std::string asidePath;  // where the file now is; empty when it could not be moved
    std::string error;      // why not, when it could not
};

/// Renames `path` (a file, a folder, anything) to `<path>.broken-YYYYMMDD-HHMMSS` in UTC at
/// `now`, adding `-2`, `-3`, ... when that name is taken; an existing name is never replaced.
/// SQLite's side files (`-journal`, `-wal`, `-shm`) move with it: left behind, a journal would
/// be played into the fresh store created at `path`. Nothing is deleted.
AsideResult KeepAside(const std::string& path, std::chrono::system_clock::time_point now);

}  // namespace platform
