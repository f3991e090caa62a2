#include "frontend/core/DisplayCheck.h"

namespace frontend {
namespace {

bool Set(const char* value) {
    return value && *value;
}

bool AskedForInvisible(const char* requestedDriver) {
    return Set(requestedDriver) && IsInvisibleDriver(requestedDriver);
}

}  // namespace

bool IsInvisibleDriver(std::string_view driver) {
    return driver == "offscreen" || driver == "dummy";
}

std::string DisplayProblem(const char* display, const char* waylandDisplay,
                           const char* requestedDriver) {
    if (Set(display) || Set(waylandDisplay) || AskedForInvisible(requestedDriver)) return {};
    return "no display to open the window on (DISPLAY and WAYLAND_DISPLAY are both unset)";
}

std::string DriverProblem(std::string_view chosenDriver, const char* requestedDriver,
                          const char* display, const char* waylandDisplay) {
    if (!IsInvisibleDriver(chosenDriver) || AskedForInvisible(requestedDriver)) return {};
    // A display was named but nothing answered there (a server that is not running, or a
    // socket this user may not use): say which, rather than blame the drivers.
    std::string named;
    if (Set(display)) named = "DISPLAY=" + std::string(display);
    if (Set(waylandDisplay))
        named += (named.empty() ? "" : ", ") + std::string("WAYLAND_DISPLAY=") + waylandDisplay;
    if (!named.empty()) return "the display named by " + named + " cannot be reached";
    return "no display to open the window on (the only video driver available is '" +
           std::string(chosenDriver) + "', which shows nothing)";
}

std::string NoWindowMessage(std::string_view problem) {
    return "snake-arena: " + std::string(problem) +
           "; run it with --headless to play without a window (see --help)";
}

}  // namespace frontend
