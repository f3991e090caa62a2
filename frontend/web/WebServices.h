#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "frontend/core/FrontServices.h"
#include "platform/prefs/StoragePreferences.h"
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

/// The application as a page runs it: quitting leaves the page's closing screen; the target
/// frame rate thins out the browser's animation frames; "never sleep" holds a screen wake
/// lock where the browser grants one.
class WebApplication final : public PacedApplication {
  private:
    void ApplySleepTimeout(int seconds) override;
};

/// Opens http and https addresses in a new tab, cut off from the game's page; a tab the
/// browser blocked is logged.
class WebUrlOpener final : public CheckedUrlOpener {
  public:
    explicit WebUrlOpener(platform::ILog& log) : CheckedUrlOpener(log) {}

  private:
    bool OpenChecked(const std::string& address) override;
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
