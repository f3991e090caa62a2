/*
 * Passes a control's address to the engine and turns a refusal into one warning; the caller gets
 * no result.
 */
#include "flow/OpenAddress.h"

#include <string>

namespace game {

void OpenAddress(platform::Engine& engine, std::string_view what, std::string_view url) {
    if (engine.UrlOpener().Open(url)) return;
    engine.Log().Warning(std::string(what) + ": did not open '" + std::string(url) +
                         "': not an http or https address");
}

}  // namespace game
