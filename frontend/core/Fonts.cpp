/*
 * Looks for a font file in each folder of kFontFolders in turn, and words the error that lists
 * those same folders.
 */
#include "frontend/core/Fonts.h"

#include <fstream>

namespace frontend {

std::string FindFontFile(std::string_view fileName) {
    for (std::string_view folder : kFontFolders) {
        std::string path = std::string(folder) + "/" + std::string(fileName);
        // Opening the file tests that it can be read, not just that it exists, so an unreadable
        // copy gives way to a later folder's.
        if (std::ifstream(path, std::ios::binary).good()) return path;
    }
    return {};
}

std::string MissingFontMessage(std::string_view fileName) {
    std::string folders;
    for (std::string_view folder : kFontFolders)
        folders += (folders.empty() ? "" : ", ") + std::string(folder);
    return "snake-arena: cannot find the font " + std::string(fileName) + " (looked in " + folders +
           "); install the fonts-dejavu-core package, or run with --headless";
}

}  // namespace frontend
