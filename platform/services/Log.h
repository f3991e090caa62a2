#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class LogLevel { Info, Warning, Error };

/// The engine log: plain diagnostic lines, never shown to the player.
class ILog {
  public:
    virtual ~ILog() = default;
    virtual void Write(LogLevel level, std::string_view line) = 0;

    void Info(std::string_view line) { Write(LogLevel::Info, line); }
    void Warning(std::string_view line) { Write(LogLevel::Warning, line); }
    void Error(std::string_view line) { Write(LogLevel::Error, line); }
};

struct LogLine {
    LogLevel level;
    std::string text;
};

/// Keeps every line in memory: the test double, and what the headless runner reports from.
/// Safe to write from other threads (services that call back from their own thread log too).
class MemoryLog : public ILog {
  public:
    void Write(LogLevel level, std::string_view line) override;
    /// Lines written since the previous call (all lines on the first call).
    std::vector<LogLine> TakeNew();
    std::vector<LogLine> Lines() const;
    bool Contains(std::string_view text) const;

  private:
    mutable std::mutex mutex_;
    std::vector<LogLine> lines_;
    size_t taken_ = 0;
};

/// Writes each line to standard error, prefixed with its level; optionally also to another log.
class StderrLog : public ILog {
  public:
    explicit StderrLog(ILog* also = nullptr) : also_(also) {}
    void Write(LogLevel level, std::string_view line) override;

  private:
    std::mutex mutex_;
    ILog* also_;
};

const char* LevelName(LogLevel level);

}  // namespace platform
