#pragma once

#include <array>
#include <map>
#include <string>
#include <string_view>

struct SDL_Renderer;
struct SDL_Texture;

namespace frontend {

/// The game's pictures as textures, made once at start from the procedural art.
class SdlPictureAtlas {
  public:
    struct Entry {
        SDL_Texture* tinted = nullptr;   // owned by the atlas
        SDL_Texture* overlay = nullptr;  // null when the picture has none
    };

    explicit SdlPictureAtlas(SDL_Renderer* renderer);
    ~SdlPictureAtlas();
    SdlPictureAtlas(const SdlPictureAtlas&) = delete;
    SdlPictureAtlas& operator=(const SdlPictureAtlas&) = delete;

    /// The picture for `name` to be drawn about `pixels` across: the smallest of the sizes made
    /// that is not smaller, so small sprites do not shimmer. Names without art of their own
    /// share the plain disc.
    const Entry& Get(std::string_view name, float pixels) const;

  private:
    static constexpr std::array<int, 3> kSizes = {48, 96, 192};  // pixels a side
    using Levels = std::array<Entry, kSizes.size()>;

    SDL_Renderer* renderer_;
    std::map<std::string, Levels, std::less<>> entries_;
    Levels disc_;
};

}  // namespace frontend
