#include "frontend/core/DrawableText.h"

#include <limits>

#include "platform/ui/Widgets.h"

namespace frontend {

std::string KeepDrawable(std::string_view utf8, const CharacterCheck& drawable) {
    // The field's own cleaning, with the font's check on top: one reading of UTF-8 for both.
    return platform::SanitizeText(utf8, std::numeric_limits<int>::max(), drawable);
}

}  // namespace frontend
