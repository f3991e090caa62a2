/*
 * Checks an address's scheme, host start and bytes before recording it as opened, and keeps the
 * recorded volume within 0 to 1.
 */
#include "platform/services/Application.h"

#include <algorithm>
#include <cmath>

namespace platform {

bool IsOpenableUrl(std::string_view url) {
    std::string_view rest;
    if (url.substr(0, 8) == "https://")
        rest = url.substr(8);
    else if (url.substr(0, 7) == "http://")
        rest = url.substr(7);
    else
        return false;
    // A third slash straight after the scheme would leave the host empty.
    if (rest.empty() || rest.front() == '/') return false;
    return std::none_of(url.begin(), url.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u <= 0x20 || u == 0x7f;
    });
}

bool RecordingUrlOpener::Open(std::string_view url) {
    if (!IsOpenableUrl(url)) return false;
    opened_.emplace_back(url);
    return true;
}

void RecordingAudio::SetMasterVolume(float volume) {
    // Clamping would pass NaN through, so the previous volume stays.
    if (std::isnan(volume)) return;
    volume_ = std::clamp(volume, 0.0f, 1.0f);
}

}  // namespace platform
