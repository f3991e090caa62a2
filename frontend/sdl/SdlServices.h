#pragma once

#include <string>

#include "frontend/core/FrontServices.h"

namespace frontend {

/// The application as the window runs it: the sleep timeout keeps the screen awake or hands
/// it back to the system's setting.
class WindowApplication final : public PacedApplication {
  private:
    void ApplySleepTimeout(int seconds) override;
};

/// Hands http and https addresses to the system's browser. With `dryRun` (scripted screenshot
/// runs) it only logs what it would open.
class SdlUrlOpener final : public CheckedUrlOpener {
  public:
    SdlUrlOpener(platform::ILog& log, bool dryRun) : CheckedUrlOpener(log), dryRun_(dryRun) {}

  private:
    bool OpenChecked(const std::string& address) override;

    bool dryRun_;
};

}  // namespace frontend
