/*
 * Stores log lines in memory or prints them to standard error, each log guarding its own output
 * with its own mutex. Readers of the memory log get copies, so they can use them after the lock is
 * gone.
 */
#include "platform/services/Log.h"

#include <cstdio>

namespace platform {

const char* LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "info";
}

void MemoryLog::Write(LogLevel level, std::string_view line) {
    std::lock_guard lock(mutex_);
    lines_.push_back({level, std::string(line)});
}

std::vector<LogLine> MemoryLog::TakeNew() {
    std::lock_guard lock(mutex_);
    // With 5 lines stored and 3 already taken, this copies the last 2 and moves the mark to 5;
    // Lines() leaves the mark alone.
    std::vector<LogLine> fresh(lines_.begin() + long(taken_), lines_.end());
    taken_ = lines_.size();
    return fresh;
}

std::vector<LogLine> MemoryLog::Lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

bool MemoryLog::Contains(std::string_view text) const {
    std::lock_guard lock(mutex_);
    for (const auto& l : lines_)
        if (l.text.find(text) != std::string::npos) return true;
    return false;
}

void StderrLog::Write(LogLevel level, std::string_view line) {
    {
        std::lock_guard lock(mutex_);
        std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), int(line.size()), line.data());
    }
    // Forwarded after the lock is released, so the two logs' locks are not nested here.
    if (also_) also_->Write(level, line);
}

}  // namespace platform
