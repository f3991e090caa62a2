/*
 * Open turns away refused addresses with a log warning, so OpenChecked only gets ones that
 * IsOpenableUrl accepts.
 */
#include "frontend/core/FrontServices.h"

namespace frontend {

bool CheckedUrlOpener::Open(std::string_view url) {
    const std::string address(url);
    if (!platform::IsOpenableUrl(url)) {
        log_.Warning("refused to open '" + address + "': only http and https addresses open");
        return false;
    }
    return OpenChecked(address);
}

}  // namespace frontend
