#pragma once

#include <SDL.h>

#include <cmath>

#include "platform/math/Color.h"

namespace frontend {

/// A colour channel (nominally 0..1, anything else clamped) as a byte.
inline Uint8 ColorByte(float channel) {
    return Uint8(std::lround(platform::Clamp01(channel) * 255.0f));
}

inline SDL_Color ToSdl(const platform::Color& c) {
    return {ColorByte(c.r), ColorByte(c.g), ColorByte(c.b), ColorByte(c.a)};
}

/// Multiplies the texture by the colour (its alpha included) for the next copies.
inline void Tint(SDL_Texture* texture, const platform::Color& c) {
    SDL_SetTextureColorMod(texture, ColorByte(c.r), ColorByte(c.g), ColorByte(c.b));
    SDL_SetTextureAlphaMod(texture, ColorByte(c.a));
}

}  // namespace frontend
