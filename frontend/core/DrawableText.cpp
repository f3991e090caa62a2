#include "frontend/core/DrawableText.h"

namespace frontend {

std::string KeepDrawable(std::string_view utf8, const CharacterCheck& drawable) {
    std::string out;
    out.reserve(utf8.size());
    size_t i = 0;
    while (i < utf8.size()) {
        const auto b0 = static_cast<unsigned char>(utf8[i]);
        const size_t length = b0 < 0x80             ? 1
                              : (b0 & 0xE0) == 0xC0 ? 2
                              : (b0 & 0xF0) == 0xE0 ? 3
                              : (b0 & 0xF8) == 0xF0 ? 4
                                                    : 0;
        uint32_t code = length == 1 ? b0 : b0 & (0x7F >> length);
        bool whole = length != 0 && i + length <= utf8.size();
        for (size_t k = 1; whole && k < length; ++k) {
            const auto b = static_cast<unsigned char>(utf8[i + k]);
            whole = (b & 0xC0) == 0x80;
            code = code << 6 | (b & 0x3F);
        }
        if (!whole) {
            ++i;  // a broken byte: skip it and read on from the next
            continue;
        }
        if (!drawable || drawable(code)) out.append(utf8.substr(i, length));
        i += length;
    }
    return out;
}

}  // namespace frontend
