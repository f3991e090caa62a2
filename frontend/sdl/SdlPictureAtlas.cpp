/*
 * Builds textures for every named picture at three sizes up front, so that Get only has to choose
 * one while drawing. The textures belong to the renderer, so the atlas must be destroyed before
 * it.
 */
#include "frontend/sdl/SdlPictureAtlas.h"

#include <SDL.h>

#include "frontend/core/Pictures.h"

namespace frontend {
namespace {

SDL_Texture* Upload(SDL_Renderer* renderer, const PixelImage& image) {
    // An empty image gives null, which is how a picture without an overlay is marked.
    if (image.Empty()) return nullptr;
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32,
                                             SDL_TEXTUREACCESS_STATIC, image.width, image.height);
    if (!texture) return nullptr;
    // The pitch is in bytes, four per pixel: 192 for an image 48 wide.
    SDL_UpdateTexture(texture, nullptr, image.rgba.data(), image.width * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    return texture;
}

}  // namespace

SdlPictureAtlas::SdlPictureAtlas(SDL_Renderer* renderer) : renderer_(renderer) {
    for (const std::string& name : PictureNames()) {
        Levels& levels = entries_[name];
        for (size_t i = 0; i < kSizes.size(); ++i) {
            const Picture picture = MakePicture(name, kSizes[i]);
            levels[i] = {Upload(renderer_, picture.tinted), Upload(renderer_, picture.overlay)};
        }
    }
    // Copies the pointers, not the textures. The destructor walks entries_ alone, so each is
    // destroyed once.
    disc_ = entries_[std::string(kPlainDisc)];
}

SdlPictureAtlas::~SdlPictureAtlas() {
    for (auto& [name, levels] : entries_)
        for (Entry& entry : levels) {
            if (entry.tinted) SDL_DestroyTexture(entry.tinted);
            if (entry.overlay) SDL_DestroyTexture(entry.overlay);
        }
}

const SdlPictureAtlas::Entry& SdlPictureAtlas::Get(std::string_view name, float pixels) const {
    const auto it = entries_.find(name);
    const Levels& levels = it != entries_.end() ? it->second : disc_;
    // The sizes ascend, so the first that fits is the smallest: 60 gets 96, while 300 falls
    // through to 192.
    for (size_t i = 0; i < kSizes.size(); ++i)
        if (float(kSizes[i]) >= pixels) return levels[i];
    return levels.back();
}

}  // namespace frontend
