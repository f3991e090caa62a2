#pragma once

#include <string>

namespace platform {

/// Where the player's store lives: `$XDG_DATA_HOME/snake-arena/preferences.db` when
/// XDG_DATA_HOME is set and absolute, else `<home>/.local/share/snake-arena/preferences.db` with
/// home from an absolute $HOME or, failing that, the user database. Empty when neither is found.
std::string DefaultPreferencesPath();

}  // namespace platform
