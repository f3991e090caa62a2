#pragma once

#include <string>
#include <string_view>

#include "platform/services/Application.h"
#include "platform/services/Log.h"

namespace frontend {

/// The application as a front end runs it: quitting ends its frame loop and the target frame
/// rate paces it (60 until the game says otherwise). How the sleep timeout reaches the screen
/// is the front end's own.
class PacedApplication : public platform::IApplication {
  public:
    static constexpr int kDefaultFrameRate = 60;

    void Quit() final { quit_ = true; }
    bool QuitRequested() const final { return quit_; }
    void SetTargetFrameRate(int fps) final { targetFrameRate_ = fps; }
    int TargetFrameRate() const final { return targetFrameRate_; }
    void SetSleepTimeout(int seconds) final {
        sleepTimeout_ = seconds;
        ApplySleepTimeout(seconds);
    }
    int SleepTimeout() const final { return sleepTimeout_; }
    std::string Identifier() const final { return "com.snakearena.game"; }

  protected:
    /// Keeps the screen awake (`kNeverSleep`) or hands it back to the system's setting.
    virtual void ApplySleepTimeout(int seconds) = 0;

  private:
    bool quit_ = false;
    int targetFrameRate_ = kDefaultFrameRate;
    int sleepTimeout_ = kNeverSleep;
};

/// Opens only http and https addresses: anything else is refused and logged before the front
/// end sees it.
class CheckedUrlOpener : public platform::IUrlOpener {
  public:
    explicit CheckedUrlOpener(platform::ILog& log) : log_(log) {}
    bool Open(std::string_view url) final;

  protected:
    /// Hands on an address that passed the check; false when that failed (logged here).
    virtual bool OpenChecked(const std::string& address) = 0;
    platform::ILog& Log() { return log_; }

  private:
    platform::ILog& log_;
};

}  // namespace frontend
