#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace frontend {

/// Whether the front end's font draws a character (a code point).
using CharacterCheck = std::function<bool(uint32_t)>;

/// `utf8` without the characters `drawable` refuses (an emoji the font has no picture for
/// would show as an empty box in a nickname), cleaned as a text field cleans what it is given
/// (platform::SanitizeText: no broken bytes, no control characters); everything else as it
/// came, in order. An empty check keeps every character.
std::string KeepDrawable(std::string_view utf8, const CharacterCheck& drawable);

}  // namespace frontend
