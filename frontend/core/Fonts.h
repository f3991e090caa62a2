#pragma once

#include <string>
#include <string_view>

namespace frontend {

/// The UI's two faces, looked up at run time (the fonts-dejavu-core package on Debian).
inline constexpr std::string_view kRegularFontFile = "DejaVuSans.ttf";
inline constexpr std::string_view kBoldFontFile = "DejaVuSans-Bold.ttf";

/// Folders searched for the font files, in order.
inline constexpr std::string_view kFontFolders[] = {
    "/usr/share/fonts/truetype/dejavu",
    "/usr/share/fonts/dejavu",
    "/usr/share/fonts/TTF",
    "/usr/local/share/fonts",
};

/// The full path of the first readable `fileName` in kFontFolders, or empty.
std::string FindFontFile(std::string_view fileName);

/// The message for a missing font: which file, where it was looked for, how to get it.
std::string MissingFontMessage(std::string_view fileName);

}  // namespace frontend
