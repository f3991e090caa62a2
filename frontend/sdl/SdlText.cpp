/*
 * Renders text through SDL_ttf and keeps the results as white textures. Open finds both faces and
 * proves they load before handing out an object. Get looks a line up by text, size, weight and
 * alignment, renders it on a miss and stamps it with the current frame; EndFrame advances that
 * frame and frees lines left unused.
 */
#include "frontend/sdl/SdlText.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "frontend/core/Fonts.h"

namespace frontend {
namespace {

constexpr int kMinPixels = 6;
constexpr int kMaxPixels = 512;
constexpr uint64_t kKeepFrames = 120;  // a line unused this long is freed

int PixelsOf(float size) {
    // Rounding NaN or infinity to an integer has no defined result, so they take the smallest
    // size. Otherwise 15.6 gives 16, 2 gives 6 and 900 gives 512.
    if (!std::isfinite(size)) return kMinPixels;
    return std::clamp(int(std::lround(size)), kMinPixels, kMaxPixels);
}

int WrapAlign(platform::TextAlign align) {
    switch (align) {
        case platform::TextAlign::Left:
            return TTF_WRAPPED_ALIGN_LEFT;
        case platform::TextAlign::Right:
            return TTF_WRAPPED_ALIGN_RIGHT;
        default:
            return TTF_WRAPPED_ALIGN_CENTER;
    }
}

}  // namespace

std::unique_ptr<SdlText> SdlText::Open(SDL_Renderer* renderer, std::string& error) {
    std::unique_ptr<SdlText> text(new SdlText());
    text->renderer_ = renderer;
    text->regularPath_ = FindFontFile(kRegularFontFile);
    text->boldPath_ = FindFontFile(kBoldFontFile);
    if (text->regularPath_.empty() || text->boldPath_.empty()) {
        error = MissingFontMessage(text->regularPath_.empty() ? kRegularFontFile : kBoldFontFile);
        return nullptr;
    }
    if (TTF_Init() != 0) {
        error = std::string("snake-arena: the font renderer did not start: ") + TTF_GetError();
        return nullptr;
    }
    // Opening each face once finds an unreadable file now rather than at the first label. On
    // failure the unique_ptr runs the destructor, which cleans up what was started.
    if (!text->Font(16, false) || !text->Font(16, true)) {
        error = std::string("snake-arena: cannot read the UI fonts: ") + TTF_GetError();
        return nullptr;
    }
    return text;
}

SdlText::~SdlText() {
    for (auto& [key, cached] : lines_)
        if (cached.line.texture) SDL_DestroyTexture(cached.line.texture);
    // Fonts must be closed while the library is still running, so TTF_Quit comes last.
    for (auto& [key, font] : fonts_)
        TTF_CloseFont(font);
    if (TTF_WasInit()) TTF_Quit();
}

TTF_Font* SdlText::Font(int pixelSize, bool bold) {
    const auto key = std::make_pair(pixelSize, bold);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    TTF_Font* font = TTF_OpenFont((bold ? boldPath_ : regularPath_).c_str(), pixelSize);
    if (font) TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    // A failed open is stored as null too, so the file is not tried again on every call.
    fonts_[key] = font;
    return font;
}

bool SdlText::Draws(uint32_t code) {
    if (code == ' ') return true;
    TTF_Font* font = Font(PixelsOf(32), false);
    return font && TTF_GlyphIsProvided32(font, code) != 0;
}

SdlText::Line SdlText::Get(std::string_view text, float pixelSize, bool bold,
                           platform::TextAlign align) {
    if (text.empty()) return {};
    const int pixels = PixelsOf(pixelSize);
    // The key holds the rounded size, so 15.6 and 16.2 share one texture.
    Key key{std::string(text), pixels, bold, int(align)};
    auto it = lines_.find(key);
    if (it == lines_.end()) {
        Cached cached;
        if (TTF_Font* font = Font(pixels, bold)) {
            const std::string owned(text);
            const SDL_Color white{255, 255, 255, 255};
            // The alignment is a setting of the shared font, so it is set before each render.
            TTF_SetFontWrappedAlign(font, WrapAlign(align));
            // A wrap width of 0 breaks lines only at '\n'.
            SDL_Surface* surface =
                owned.find('\n') == std::string::npos
                    ? TTF_RenderUTF8_Blended(font, owned.c_str(), white)
                    : TTF_RenderUTF8_Blended_Wrapped(font, owned.c_str(), white, 0);
            if (surface) {
                cached.line.texture = SDL_CreateTextureFromSurface(renderer_, surface);
                cached.line.width = surface->w;
                cached.line.height = surface->h;
                SDL_FreeSurface(surface);
            }
        }
        // A failed render is cached as well, so callers can get a line whose texture is null.
        it = lines_.emplace(std::move(key), cached).first;
    }
    it->second.lastUsed = frame_;
    return it->second.line;
}

void SdlText::Measure(std::string_view text, float pixelSize, bool bold, int& width, int& height) {
    width = height = 0;
    TTF_Font* font = Font(PixelsOf(pixelSize), bold);
    if (!font || text.empty()) return;
    if (text.find('\n') == std::string_view::npos) {
        TTF_SizeUTF8(font, std::string(text).c_str(), &width, &height);
        return;
    }
    // Text with line breaks is measured by rendering it through Get, centred by default, and the
    // block stays in the cache.
    const Line line = Get(text, pixelSize, bold);
    width = line.width;
    height = line.height;
}

void SdlText::EndFrame() {
    ++frame_;
    for (auto it = lines_.begin(); it != lines_.end();) {
        // A line last used in frame 10 survives through frame 130 and is freed at 131.
        if (frame_ - it->second.lastUsed > kKeepFrames) {
            if (it->second.line.texture) SDL_DestroyTexture(it->second.line.texture);
            it = lines_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace frontend
