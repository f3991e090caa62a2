#pragma once

#include <string>
#include <string_view>

namespace frontend {

/// True for the video drivers that draw into memory and show nothing ("offscreen",
/// "dummy"): a window on one of them is no window for a player.
bool IsInvisibleDriver(std::string_view driver);

/// Why no window can be shown before the window system is even asked: neither DISPLAY nor
/// WAYLAND_DISPLAY is set (each argument is the variable's value, or null when unset). Empty
/// when a display may be there, or when `requestedDriver` (SDL_VIDEODRIVER) asks for an
/// invisible driver on purpose.
std::string DisplayProblem(const char* display, const char* waylandDisplay,
                           const char* requestedDriver);

/// Why the driver the window system chose is refused: an invisible one that nobody asked
/// for (it is what the window system falls back to quietly when it finds no display). When
/// DISPLAY or WAYLAND_DISPLAY (`display`, `waylandDisplay`, null when unset) named one, the
/// message says that it could not be reached.
std::string DriverProblem(std::string_view chosenDriver, const char* requestedDriver,
                          const char* display = nullptr, const char* waylandDisplay = nullptr);

/// The line printed before exiting with code 2: the problem and the way out.
std::string NoWindowMessage(std::string_view problem);

}  // namespace frontend
