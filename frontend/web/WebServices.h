#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/prefs/StoragePreferences.h"
#include "platform/services/Application.h"
#include "platform/services/Log.h"

namespace frontend {

/// The log in the browser's console, each line also kept for the page's snapshot.
class WebLog final : public platform::ILog {
  public:
    void Write(platform::LogLevel level, std::string_view line) override;
    platform::MemoryLog& Kept() { return kept_; }

  private:
    platform::MemoryLog kept_;
};

/// The application as a page runs it: quitting ends the frame loop and leaves the page's
/// closing screen; the target frame rate thins out the browser's animation frames; "never
/// sleep" holds a screen wake lock where the browser grants one.
class WebApplication final : public platform::IApplication {
  public:
    static constexpr int kDefaultFrameRate = 60;

    void Quit() override { quit_ = true; }
    bool QuitRequested() const override { return quit_; }
    void SetTargetFrameRate(int fps) override { targetFrameRate_ = fps; }
    int TargetFrameRate() const override { return targetFrameRate_; }
    void SetSleepTimeout(int seconds) override;
    int SleepTimeout() const override { return sleepTimeout_; }
    std::string Identifier() const override { return "com.snakearena.game"; }

  private:
    bool quit_ = false;
    int targetFrameRate_ = kDefaultFrameRate;
    int sleepTimeout_ = kNeverSleep;
};

/// Opens http and https addresses in a new tab, cut off from the game's page; anything else
/// is refused and logged, and so is a tab the browser blocked.
class WebUrlOpener final : public platform::IUrlOpener {
  public:
    explicit WebUrlOpener(platform::ILog& log) : log_(log) {}
    bool Open(std::string_view url) override;

  private:
    platform::ILog& log_;
};

/// The page origin's local storage.
class BrowserStorage final : public platform::IKeyValueStorage {
  public:
    std::optional<std::string> Get(std::string_view key) override;
    bool Set(std::string_view key, std::string_view value) override;
};

/// The current UTC time as "YYYYMMDD-HHMMSS", naming a broken item's copy.
std::string UtcStamp();

}  // namespace frontend
