#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>

#include "platform/ui/Widgets.h"

struct SDL_Renderer;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace frontend {

/// Text for the UI: the two font faces at any pixel size, and a cache of rendered lines so a
/// label that does not change costs one texture, made once. Lines are white; the painter
/// colours them when drawing.
class SdlText {
  public:
    struct Line {
        SDL_Texture* texture = nullptr;  // owned by the cache; valid until EndFrame
        int width = 0;                   // pixels
        int height = 0;
    };

    /// Null with `error` set when the font files are missing or unreadable.
    static std::unique_ptr<SdlText> Open(SDL_Renderer* renderer, std::string& error);
    ~SdlText();
    SdlText(const SdlText&) = delete;
    SdlText& operator=(const SdlText&) = delete;

    /// `text` at `pixelSize` (clamped to a sane range); lines break at '\n' and are aligned
    /// within the block. An empty text gives an empty line.
    Line Get(std::string_view text, float pixelSize, bool bold,
             platform::TextAlign align = platform::TextAlign::Center);
    /// Width and height of `text` at `pixelSize` without rendering it.
    void Measure(std::string_view text, float pixelSize, bool bold, int& width, int& height);
    /// Whether the font has a picture of this character (a code point); the bold face covers
    /// the same ones.
    bool Draws(uint32_t code);
    /// Frees lines that have not been used for a while; call once per frame.
    void EndFrame();

  private:
    SdlText() = default;
    TTF_Font* Font(int pixelSize, bool bold);

    struct Cached {
        Line line;
        uint64_t lastUsed = 0;
    };
    using Key = std::tuple<std::string, int, bool, int>;

    SDL_Renderer* renderer_ = nullptr;
    std::string regularPath_;
    std::string boldPath_;
    std::map<std::pair<int, bool>, TTF_Font*> fonts_;
    std::map<Key, Cached, std::less<>> lines_;
    uint64_t frame_ = 0;
};

}  // namespace frontend
