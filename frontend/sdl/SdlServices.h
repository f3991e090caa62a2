#pragma once

#include <string>
#include <string_view>

#include "platform/services/Application.h"
#include "platform/services/Log.h"

namespace frontend {

/// The application as the window runs it: quitting ends the window's loop, the target frame
/// rate paces it (60 until the game says otherwise), and the sleep timeout keeps the screen
/// awake or hands it back to the system's setting.
class WindowApplication final : public platform::IApplication {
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

/// Hands http and https addresses to the system's browser; anything else is refused and
/// logged. With `dryRun` (scripted screenshot runs) it only logs what it would open.
class SdlUrlOpener final : public platform::IUrlOpener {
  public:
    SdlUrlOpener(platform::ILog& log, bool dryRun) : log_(log), dryRun_(dryRun) {}
    bool Open(std::string_view url) override;

  private:
    platform::ILog& log_;
    bool dryRun_;
};

}  // namespace frontend
