#pragma once

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/web/GlBatch.h"

namespace frontend {

/// The game's pictures in WebGL2 textures, made once at start from the procedural art: every
/// picture at three sizes, each size packed into pages so that a frame's sprites come from a
/// few textures only.
class WebPictureAtlas {
  public:
    struct Part {
        const GlTexture* texture = nullptr;  // null: the picture has no such part
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    };
    struct Entry {
        Part tinted;
        Part overlay;
    };

    explicit WebPictureAtlas(GlBatch& batch);

    /// The picture for `name` drawn about `pixels` across: the smallest size made that is not
    /// smaller. Names without art of their own share the plain disc.
    const Entry& Get(std::string_view name, float pixels) const;
    /// A texture with a white texel, for plain boxes.
    const GlTexture& Plain() const { return pages_.front(); }

  private:
    static constexpr std::array<int, 3> kSizes = {48, 96, 192};
    using Levels = std::array<Entry, kSizes.size()>;

    std::vector<GlTexture> pages_;  // never grows after the constructor: parts point into it
    std::map<std::string, Levels, std::less<>> entries_;
    Levels disc_;
};

}  // namespace frontend
