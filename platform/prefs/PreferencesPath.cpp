/*
 * Builds the path as text alone, trying one base folder after another and creating nothing on
 * disk.
 */
#include "platform/prefs/PreferencesPath.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>
#include <vector>

namespace platform {
namespace {

constexpr const char* kStoreTail = "/snake-arena/preferences.db";

bool Absolute(const char* path) {
    return path && path[0] == '/';
}

std::string Under(std::string base, std::string_view tail) {
    // The tails start with a slash, so the base gives up its own: "/data//" leads to
    // "/data/snake-arena/preferences.db", and "/" shrinks to nothing yet still yields an absolute
    // path.
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    return base.append(tail);
}

std::string HomeFromUserDatabase() {
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf answers -1 when it has no limit to give. The strings of `entry` live in this buffer,
    // so pw_dir must be copied before returning.
    std::vector<char> buffer(size > 0 ? size_t(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found)
        return {};
    return Absolute(found->pw_dir) ? found->pw_dir : "";
}

}  // namespace

std::string DefaultPreferencesPath() {
    if (const char* data = std::getenv("XDG_DATA_HOME"); Absolute(data))
        return Under(data, kStoreTail);
    std::string home;
    if (const char* fromEnv = std::getenv("HOME"); Absolute(fromEnv))
        home = fromEnv;
    else
        home = HomeFromUserDatabase();
    if (home.empty()) return {};
    return Under(Under(home, "/.local/share"), kStoreTail);
}

}  // namespace platform
