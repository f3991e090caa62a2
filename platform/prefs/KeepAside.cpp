/*
 * Builds a timestamped name beside the file, tries numbered variants until one is free, then moves
 * the main file and after it the side files that exist, each keeping its suffix. A taken name
 * leads to the next attempt; another error on the main file ends the search with nothing moved.
 */
#include "platform/prefs/KeepAside.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace platform {
namespace {

// Fails with EEXIST rather than replace `to`. Where the file system cannot promise that in one
// step, a check then a rename (a race only with another process choosing the same name).
int RenameNoReplace(const std::string& from, const std::string& to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    // These two errors mean the flag or the call is unsupported, so the fallback runs; others,
    // EEXIST included, go to the caller.
    if (errno != EINVAL && errno != ENOSYS) return errno;
    struct stat existing;
    // lstat does not follow links, so a dangling symlink also counts as taken.
    if (lstat(to.c_str(), &existing) == 0) return EEXIST;
    return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

bool Exists(const std::string& path) {
    struct stat existing;
    return lstat(path.c_str(), &existing) == 0;
}

std::string Stamp(std::chrono::system_clock::time_point now) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &utc);
    return text;
}

constexpr const char* kSideSuffixes[] = {"-journal", "-wal", "-shm"};
constexpr int kMaxAttempts = 1000;

}  // namespace

AsideResult KeepAside(const std::string& path, std::chrono::system_clock::time_point now) {
    const std::string base = path + ".broken-" + Stamp(now);
    for (int attempt = 1; attempt <= kMaxAttempts; ++attempt) {
        const std::string aside = attempt == 1 ? base : base + "-" + std::to_string(attempt);
        bool sideTaken = false;
        // Checked before the main file moves, because after that a taken side name can no longer
        // lead to another attempt.
        for (const char* suffix : kSideSuffixes)
            sideTaken = sideTaken || Exists(aside + suffix);
        if (sideTaken) continue;
        const int error = RenameNoReplace(path, aside);
        if (error == EEXIST) continue;
        if (error != 0) return {"", std::strerror(error)};
        for (const char* suffix : kSideSuffixes) {
            if (!Exists(path + suffix)) continue;
            // The main file has already moved, so this result carries both a path and an error.
            if (const int sideError = RenameNoReplace(path + suffix, aside + suffix); sideError)
                return {aside, "cannot move " + path + suffix + ": " + std::strerror(sideError)};
        }
        return {aside, ""};
    }
    return {"", "every name beside it is taken"};
}

}  // namespace platform
