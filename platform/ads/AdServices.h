#pragma once

namespace platform::ads {

class IPrimaryAdService;
class IFallbackAdService;
class IAdScreen;

/// The advertising services that the engine hands to the game; owned by whoever builds the
/// engine and outliving it.
struct AdServices {
    IPrimaryAdService& primary;
    IFallbackAdService& fallback;
    IAdScreen& screen;
};

}  // namespace platform::ads
