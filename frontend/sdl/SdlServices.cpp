#include "frontend/sdl/SdlServices.h"

#include <SDL.h>

namespace frontend {

void WindowApplication::ApplySleepTimeout(int seconds) {
    // The window system has no timeout of its own to set: awake, or the system's choice.
    if (seconds == kNeverSleep)
        SDL_DisableScreenSaver();
    else
        SDL_EnableScreenSaver();
}

bool SdlUrlOpener::OpenChecked(const std::string& address) {
    if (dryRun_) {
        Log().Info("would open " + address);
        return true;
    }
    if (SDL_OpenURL(address.c_str()) != 0) {
        Log().Warning("could not open " + address + ": " + SDL_GetError());
        return false;
    }
    return true;
}

}  // namespace frontend
