#include "frontend/sdl/SdlServices.h"

#include <SDL.h>

namespace frontend {

void WindowApplication::SetSleepTimeout(int seconds) {
    sleepTimeout_ = seconds;
    // The window system has no timeout of its own to set: awake, or the system's choice.
    if (seconds == kNeverSleep)
        SDL_DisableScreenSaver();
    else
        SDL_EnableScreenSaver();
}

bool SdlUrlOpener::Open(std::string_view url) {
    const std::string address(url);
    if (!platform::IsOpenableUrl(url)) {
        log_.Warning("refused to open '" + address + "': only http and https addresses open");
        return false;
    }
    if (dryRun_) {
        log_.Info("would open " + address);
        return true;
    }
    if (SDL_OpenURL(address.c_str()) != 0) {
        log_.Warning("could not open " + address + ": " + SDL_GetError());
        return false;
    }
    return true;
}

}  // namespace frontend
